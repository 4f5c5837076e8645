/*
 * Static helpers that put the screens' calls to other game services behind one class. Most check
 * that their singleton exists, or that the argument is non-null, before using it, so a missing
 * service makes the call a no-op or returns an empty value. Messages such as StartEffect and
 * SetInterface are built here and handed straight to the sound manager or the interface manager.
 */
#include "screens/views/screenservices.h"

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/window.h"
#include "foundation/util/guid.h"
#include "game/basegamefeatureunit.h"
#include "game/loaderserver.h"
#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/userprofile.h"
#include "managers/configmanager.h"
#include "managers/textsmanagerbase.h"
#include "properties/worldstage.h"
#include "render/coreaudio/soundmanager.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/interfacemanagerbase.h"

void ScreenServices::PlayEffect(const char* name) {
    if (!SoundManager::HasInstance()) return;
    RefPtr<Q2DGameFeature::StartEffect> msg = Q2DGameFeature::StartEffect::Create();
    msg->name = name;
    SoundManager::Instance()->HandleMessage(msg.Cast<Messaging::Message>());
}

void ScreenServices::SetSceneInput(bool enabled) {
    if (Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->SetInputEnabled(enabled);
}

// Covers 1024 by 768 from the origin in black at alpha 0.7. The quad comes back unattached, so
// AttachToStage must follow before it can show.
RefPtr<Q2D::Q2DQuad> ScreenServices::CreateDimQuad(int32_t depth) {
    RefPtr<Q2D::Q2DQuad> quad = Q2D::Q2DQuad::Create();
    quad->position = float4(0.0f, 0.0f, 0.0f, 1.0f);
    quad->size = float4(1024.0f, 768.0f, 0.0f, 1.0f);
    quad->colour = float4(0.0f, 0.0f, 0.0f, 0.7f);
    quad->layer = depth;
    quad->dirty = true;
    return quad;
}

void ScreenServices::AttachToStage(const RefPtr<Q2D::Q2DQuad>& quad) {
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    // The IsAttached check makes repeated attaches harmless: calling this twice adds the quad to
    // the stage once. A missing world stage also makes it a no-op.
    if (!quad || !stage || quad->IsAttached()) return;
    stage->AttachEntity(quad.Cast<Q2D::Q2DEntity>());
}

void ScreenServices::RemoveFromStage(const RefPtr<Q2D::Q2DQuad>& quad) {
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    // Mirrors AttachToStage: removing a quad that is not on the stage does nothing.
    if (!quad || !stage || !quad->IsAttached()) return;
    stage->RemoveEntity(quad.Cast<Q2D::Q2DEntity>());
}

void ScreenServices::SendToInterface(const RefPtr<Messaging::Message>& msg) {
    if (InterfaceManagerBase::HasInstance()) InterfaceManagerBase::Instance()->HandleMessage(msg);
}

void ScreenServices::SetInterface(const char* name, bool show) {
    RefPtr<Q2DGameFeature::SetInterface> msg = Q2DGameFeature::SetInterface::Create();
    msg->interfaceName = name;
    msg->visible = show;
    SendToInterface(msg.Cast<Messaging::Message>());
}

void ScreenServices::SetLevelToSwitch(const String& level) {
    if (BaseGameFeatureUnit::HasInstance()) BaseGameFeatureUnit::Instance()->SetLevelToSwitch(level);
}

// Null when no loader server runs; otherwise a raw pointer taken from the current profile
// reference.
UserProfile* ScreenServices::CurrentProfile() {
    if (!LoaderServer::HasInstance()) return nullptr;
    return LoaderServer::Instance()->GetCurrentProfile().Get();
}

String ScreenServices::ConfigString(const char* key, const char* fallback) {
    // The HasAttr check means a key missing from section "default" is never read; e.g.
    // ConfigString("k", "x") with no "k" there returns "x".
    if (ConfigManager::HasInstance() && ConfigManager::Instance()->HasAttr("default", key)) {
        return ConfigManager::Instance()->GetString("default", key);
    }
    return String(fallback);
}

String ScreenServices::Text(const char* guid) {
    if (!TextsManagerBase::HasInstance()) return String();
    // The id string is parsed into a Guid on every call.
    return TextsManagerBase::Instance()->GetText(Guid::FromString(guid));
}

RefPtr<CoreUI::Element> ScreenServices::Find(const RefPtr<CoreUI::Window>& window, const char* id) {
    // Null when the window or its canvas is missing; otherwise the canvas does the lookup.
    if (!window || !window->GetCanvas()) return RefPtr<CoreUI::Element>();
    return window->GetCanvas()->FindChildById(id);
}

void ScreenServices::SetVisible(const RefPtr<CoreUI::Element>& element, bool visible) {
    if (element) element->SetVisible(visible);
}

void ScreenServices::SetDrawOrder(const RefPtr<CoreUI::Element>& element, int32_t order) {
    if (!element) return;
    element->drawOrder = order;
    // Setting dirty makes the new order get picked up, as in ScreenElementAdapter::SetDrawOrder.
    element->dirty = true;
}
