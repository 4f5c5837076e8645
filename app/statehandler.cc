#include "app/statehandler.h"

VANTRIS_IMPLEMENT_CLASS(App::StateHandler, "APST", Core::RefCounted)

namespace App {

StateHandler::StateHandler() {}

StateHandler::~StateHandler() {}

void StateHandler::OnAttach() {}

void StateHandler::OnRemove() {}

void StateHandler::EnterState(const String&) {}

void StateHandler::LeaveState(const String&) {}

String StateHandler::OnFrame() { return String(); }

// Meant to put up the loading task text through the graphics interface; there is no
// graphics interface yet, and no caller.
void StateHandler::OnLoadBefore() {}

void StateHandler::OnLoadAfter() {}

}  // namespace App
