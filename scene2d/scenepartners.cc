/*
 * Provides the scene's default partners and their per-thread registration. Get falls back to a
 * default instance of this base when nothing is registered. The mouse and Escape key are read from
 * the input server. Window and cursor-item calls go to the registered widget partner, and pointer
 * calls go to the registered scene cursor. Screen queries answer false, and the configuration
 * lookup returns its fallback, unless a subclass overrides them.
 */
#include "scene2d/scenepartners.h"

#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "render/input/mouse.h"
#include "scene2d/messagewindowspartner.h"
#include "scene2d/partnerlookup.h"
#include "scene2d/scenecursor.h"
#include "scene2d/widgetpartner.h"

namespace Q2D {

namespace {
thread_local ScenePartners* registeredPartners = nullptr;
}  // namespace

ScenePartners::~ScenePartners() {
    if (registeredPartners == this) registeredPartners = nullptr;
}

// Never returns null: without a registration it hands out a per-thread default instance of this
// base, so callers need no null check.
ScenePartners* ScenePartners::Get() {
    if (registeredPartners != nullptr) return registeredPartners;
    static thread_local ScenePartners none;
    return &none;
}

void ScenePartners::Set(ScenePartners* partners) { registeredPartners = partners; }

bool ScenePartners::IsPauseScreenShown() { return false; }
bool ScenePartners::IsLoadingScreenShown() { return false; }
// On false the mouse argument is left untouched, so callers must check the result or rely on the
// struct's defaults.
bool ScenePartners::GetMouse(Mouse& mouse) {
    if (!Input::InputServer::HasInstance()) return false;
    const RefPtr<Input::Mouse>& device = Input::InputServer::Instance()->GetDefaultMouse();
    if (!device.IsValid()) return false;
    mouse.x = device->GetPixelPosition().x();
    mouse.y = device->GetPixelPosition().y();
    // These are edges, not held states: a button kept down reports leftDown only in the frame it
    // went down.
    mouse.leftDown = device->ButtonWentDown(Input::MouseButton::LeftButton);
    mouse.leftUp = device->ButtonWentUp(Input::MouseButton::LeftButton);
    mouse.focusLost = device->IsFocusLost();
    return true;
}

bool ScenePartners::EscapeWentDown() {
    if (!Input::InputServer::HasInstance()) return false;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    return keyboard.IsValid() && keyboard->KeyWentDown(Input::Key::Escape);
}
// The message manager answers when it is attached.
bool ScenePartners::MessageWindowsTestMouse(float x, float y, bool click) {
    // Looked up by name on every call, so the message manager may attach or detach at any time; an
    // object of another type under that name counts as no hit.
    auto* windows = dynamic_cast<MessageWindowsPartner*>(FindManager("MessageManager"));
    return windows != nullptr && windows->HandleSceneClick(float2(x, y), click);
}
// The widget manager answers when it is open (Q2D::WidgetPartner).
ScenePartners::WindowHit ScenePartners::WindowAt(float x, float y) {
    WidgetPartner* widgets = WidgetPartner::Get();
    if (widgets == nullptr) return NoWindow;
    // Translates the widget partner's enum into this class's separate enum; any other value
    // becomes NoWindow.
    switch (widgets->WindowAt(x, y)) {
        case WidgetPartner::WindowTakesMouse: return WindowTakesMouse;
        case WidgetPartner::WindowLetsThrough: return WindowLetsThrough;
        default: return NoWindow;
    }
}
bool ScenePartners::HasCursorItem() {
    WidgetPartner* widgets = WidgetPartner::Get();
    return widgets != nullptr && widgets->HasCursorItem();
}
Guid ScenePartners::CursorItemGuid() {
    WidgetPartner* widgets = WidgetPartner::Get();
    return widgets != nullptr ? widgets->CursorItemGuid() : Guid();
}
void ScenePartners::ClearCursorItem() {
    if (WidgetPartner* widgets = WidgetPartner::Get()) widgets->ClearCursorItem();
}
void ScenePartners::CursorForEntity(Game::Entity* entity) {
    if (SceneCursor* cursor = SceneCursor::Get()) cursor->CursorForEntity(entity);
}
void ScenePartners::SetCursorOverInterface(bool over) {
    if (SceneCursor* cursor = SceneCursor::Get()) cursor->SetCursorOverInterface(over);
}
String ScenePartners::ConfigString(const char*, const char*, const String& fallback) { return fallback; }

}  // namespace Q2D
