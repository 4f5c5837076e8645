/*
 * Static helpers for the pointer games, each standing alone and keeping no state. Entity lookups
 * go through the entity manager, and interface, cursor and sound requests go out as messages to
 * named script partners. Every helper that needs a singleton or an entity first checks that it
 * exists. When it doesn't, the helper returns null, an empty string, (0, 0), 0 or false, or does
 * nothing.
 */
#include "minigames/shakegamesupport.h"

#include "coreui/canvas.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/sethint.h"
#include "game/messages/q2dgamefeature/setinfo.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "game/messages/q2dgamefeature/settask.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "scene2d/q2dinputmanager.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"

namespace {

// Interface messages are addressed to the "InterfaceManager" partner by name.
void SendToShakeInterface(const RefPtr<Messaging::Message>& msg) { Script::Partners::Send("InterfaceManager", msg); }

}  // namespace

RefPtr<Game::Entity> ShakeGameSupport::FindByGuid(const Guid& id) {
    // An invalid id returns null without querying the entity manager.
    if (!EntityManager::HasInstance() || !id.IsValid()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, id));
}

RefPtr<Game::Entity> ShakeGameSupport::FindByName(const String& name) {
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, name));
}

String ShakeGameSupport::NameOf(const Game::Entity* entity) {
    // The Name check keeps GetString from being called on an entity without the attribute.
    return entity != nullptr && entity->HasAttr(Attr::Name) ? entity->GetString(Attr::Name) : String();
}

bool ShakeGameSupport::IsVisible(const Game::Entity* entity) {
    // An entity without the Q2DVisible attribute counts as hidden.
    return entity != nullptr && entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible);
}

void ShakeGameSupport::SendTo(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) {
    // Null entities are skipped here, which is why SetColour can pass a null entity safely.
    if (entity != nullptr) entity->GetDispatcher()->HandleMessage(msg);
}

void ShakeGameSupport::SetVisibility(Game::Entity* entity, bool visible) {
    if (entity == nullptr) return;
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->visible = visible;
    // The message carries the entity's own Guid as well as being sent to that entity's dispatcher.
    msg->guid = entity->GetGuid(Attr::Guid);
    SendTo(entity, msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::SetColour(Game::Entity* entity, const float4& colour) {
    RefPtr<Q2DGraphicsFeature::SetColour> msg = Q2DGraphicsFeature::SetColour::Create();
    msg->colour = colour;
    SendTo(entity, msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::FollowMouse(Game::Entity* entity, const float2& mouse, bool depthInW) {
    if (entity == nullptr) return;
    matrix44 transform = entity->GetMatrix44(Attr::Transform);
    // z is always FollowDepth. w is either FollowDepth or kept from the current transform, so
    // Shake, which passes false, leaves w unchanged.
    const float w = depthInW ? FollowDepth : transform.get_position().w();
    transform.set_position(float4(mouse.x(), mouse.y(), FollowDepth, w));
    RefPtr<BaseGameFeature::UpdateTransform> msg = BaseGameFeature::UpdateTransform::Create();
    msg->SetMatrix(transform);
    SendTo(entity, msg.Cast<Messaging::Message>());
    // Writing the matrix back means later GetMatrix44 reads see the new position, whatever the
    // UpdateTransform handler does.
    entity->SetMatrix44(Attr::Transform, transform);
}

void ShakeGameSupport::ExcludeFromInput(const RefPtr<Game::Entity>& entity) {
    if (entity.IsValid() && Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->ExcludeEntity(entity);
}

void ShakeGameSupport::SetTask(bool visible, bool enabled, bool opened) {
    RefPtr<Q2DGameFeature::SetTask> msg = Q2DGameFeature::SetTask::Create();
    msg->visible = visible;
    msg->enabled = enabled;
    msg->opened = opened;
    SendToShakeInterface(msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::SetHint(bool visible, bool enabled) {
    RefPtr<Q2DGameFeature::SetHint> msg = Q2DGameFeature::SetHint::Create();
    msg->visible = visible;
    msg->enabled = enabled;
    SendToShakeInterface(msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::SetInfo(bool visible) {
    RefPtr<Q2DGameFeature::SetInfo> msg = Q2DGameFeature::SetInfo::Create();
    msg->visible = visible;
    SendToShakeInterface(msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::SetSkip(bool visible, bool enabled, bool skipPending) {
    RefPtr<Q2DGameFeature::SetSkip> msg = Q2DGameFeature::SetSkip::Create();
    msg->visible = visible;
    msg->enabled = enabled;
    msg->skipPending = skipPending;
    SendToShakeInterface(msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::SetCursor(bool visible) {
    RefPtr<Q2DGameFeature::SetCursor> msg = Q2DGameFeature::SetCursor::Create();
    msg->visible = visible;
    msg->name = "default";
    msg->offsetX = 0;
    msg->offsetY = 0;
    // Cursor requests go to "CursorManager" and effects to "SoundManager", not to the interface
    // manager.
    Script::Partners::Send("CursorManager", msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::PlayEffect(const char* effect) {
    RefPtr<Q2DGameFeature::StartEffect> msg = Q2DGameFeature::StartEffect::Create();
    msg->name = effect;
    Script::Partners::Send("SoundManager", msg.Cast<Messaging::Message>());
}

void ShakeGameSupport::ClearCursorItem() {
    if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->ClearCursorItem();
}

float2 ShakeGameSupport::MousePosition() {
    if (!Input::InputServer::HasInstance() || !Input::InputServer::Instance()->GetDefaultMouse().IsValid()) {
        // Without an input server or a default mouse, this returns (0, 0), the same value Shake's
        // OnFrame treats as no previous position.
        return float2(0.0f, 0.0f);
    }
    return Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition();
}

float ShakeGameSupport::FrameTime() {
    // The game time's frame time is narrowed to float.
    return GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
}

String ShakeGameSupport::Text(const Guid& id) {
    const auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    return texts != nullptr ? texts->GetText(id) : String();
}

RefPtr<CoreUI::Window> ShakeGameSupport::ButtonsWindow() {
    // The play screen hands its "buttons" window to its buttons view, whose only window it
    // is; the window stays attached to the interface manager while the play screen exists.
    if (!CoreUI::UIManager::HasInstance()) return RefPtr<CoreUI::Window>();
    const Array<RefPtr<CoreUI::Window>>& windows = CoreUI::UIManager::Instance()->GetAttachedWindows();
    for (int32_t i = 0; i < windows.Size(); i++) {
        // The first attached window titled "buttons" that has a valid canvas is returned.
        if (windows[i]->GetTitle() == "buttons" && windows[i]->GetCanvas().IsValid()) return windows[i];
    }
    return RefPtr<CoreUI::Window>();
}

void ShakeGameSupport::RemoveFromParent(const RefPtr<CoreUI::Element>& element) {
    // Null or detached elements are ignored, so calling Finish and Reset in a row removes each
    // element only once.
    if (!element.IsValid() || !element->IsAttached()) return;
    RefPtr<CoreUI::Element> parent = element->GetParent();
    if (parent.IsValid()) parent->RemoveChild(element);
}

bool ShakeGameSupport::ReadRect(const Game::Entity* entity, const Attr::AttrId& sizeAttr, float2& centre, float2& size,
                                float& depth) {
    if (entity == nullptr) return false;
    const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 extent = entity->HasAttr(sizeAttr) ? entity->GetFloat4(sizeAttr) : float4(0.0f, 0.0f, 0.0f, 0.0f);
    // The position is the top-left corner. For example, a position of (100, 50, 7) with a size of
    // (300, 30) gives centre (250, 65), size (300, 30) and depth 7. A missing size attribute gives
    // a zero size with the centre at the corner.
    centre = float2(at.x() + extent.x() / 2.0f, at.y() + extent.y() / 2.0f);
    size = float2(extent.x(), extent.y());
    depth = at.z();
    return true;
}

bool ShakeGameSupport::ReadColour(const Game::Entity* entity, float4& colour) {
    if (entity == nullptr || !entity->HasAttr(Attr::Colour)) return false;
    const Array<String> parts = entity->GetString(Attr::Colour).Tokenize(".");
    if (parts.Size() != 4) return false;
    // Each channel is divided by 255, so 128 becomes about 0.502. The fourth part is ignored and
    // the caller's alpha is kept.
    colour = float4(float(parts[0].AsInt()) / 255.0f, float(parts[1].AsInt()) / 255.0f, float(parts[2].AsInt()) / 255.0f,
                    colour.w());
    return true;
}
