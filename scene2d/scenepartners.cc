#include "scene2d/scenepartners.h"

namespace Q2D {

namespace {
thread_local ScenePartners* registered = nullptr;
}  // namespace

ScenePartners::~ScenePartners() {
    if (registered == this) registered = nullptr;
}

ScenePartners* ScenePartners::Get() {
    if (registered != nullptr) return registered;
    static thread_local ScenePartners none;
    return &none;
}

void ScenePartners::Set(ScenePartners* partners) { registered = partners; }

bool ScenePartners::IsPauseScreenShown() { return false; }
bool ScenePartners::IsLoadingScreenShown() { return false; }
bool ScenePartners::GetMouse(Mouse&) { return false; }
bool ScenePartners::EscapeWentDown() { return false; }
bool ScenePartners::MessageWindowsTestMouse(float, float, bool) { return false; }
ScenePartners::WindowHit ScenePartners::WindowAt(float, float) { return NoWindow; }
bool ScenePartners::HasCursorItem() { return false; }
Guid ScenePartners::CursorItemGuid() { return Guid(); }
void ScenePartners::ClearCursorItem() {}
void ScenePartners::CursorForEntity(Game::Entity*) {}
void ScenePartners::SetCursorOverInterface(bool) {}
String ScenePartners::ConfigString(const char*, const char*, const String& fallback) { return fallback; }

}  // namespace Q2D
