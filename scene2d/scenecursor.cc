/*
 * Keeps each thread's pointer chooser; the registered chooser's destructor clears the registration
 * on the destroying thread.
 */
#include "scene2d/scenecursor.h"

namespace Q2D {

namespace {
thread_local SceneCursor* registered = nullptr;
}  // namespace

SceneCursor::~SceneCursor() {
    if (registered == this) registered = nullptr;
}

SceneCursor* SceneCursor::Get() { return registered; }

void SceneCursor::Set(SceneCursor* cursor) { registered = cursor; }

}  // namespace Q2D
