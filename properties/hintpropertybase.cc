/*
 * Starts a particle effect for each Hint message through the view container partner. hintEffect
 * holds the effect's handle, with 0 for none; OnBeginFrame polls that handle and resets it to 0
 * when the effect ends. Whether the play screen window exists is decided once, at activation.
 * SetEnable writes Q2DEnabled.
 */
#include "properties/hintpropertybase.h"

#include "db/attr/attributes.h"
#include "game/entity.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "script/actions/setenable.h"
#include "script/partners.h"
#include "script/partners/viewcontainerpartner.h"

namespace {

// The partner is looked up by name at each use rather than cached, so one that appears or
// disappears later is noticed.
Script::ViewContainerPartner* ViewContainer() {
    return Script::Partners::FindAs<Script::ViewContainerPartner>("ViewContainer");
}

}  // namespace

HintPropertyBase::HintPropertyBase() : playScreenWindow(false), hintEffect(0) {}

HintPropertyBase::~HintPropertyBase() = default;

void HintPropertyBase::RegisterAcceptedMessages() {
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Q2DGameFeature::Hint::Id);
    Game::Property::RegisterAcceptedMessages();
}

void HintPropertyBase::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void HintPropertyBase::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

void HintPropertyBase::OnActivate() {
    Game::Property::OnActivate();
    Script::ViewContainerPartner* views = ViewContainer();
    // This is checked only at activation; a window added later is not used until the entity is
    // activated again.
    playScreenWindow = views != nullptr && views->HasWindow(PlayScreenWindow);
}

void HintPropertyBase::OnDeactivate() {
    Game::Property::OnDeactivate();
    // Only the handle is forgotten; nothing here stops the effect.
    hintEffect = 0;
}

void HintPropertyBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Actions::SetEnable::Id)) {
        if (GetEntity()->HasAttr(Attr::Q2DEnabled)) {
            GetEntity()->SetBool(Attr::Q2DEnabled, static_cast<const Actions::SetEnable*>(msg.Get())->state);
        }
    } else if (msg->CheckId(Q2DGameFeature::Hint::Id)) {
        StartHintEffect(msg);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void HintPropertyBase::StartHintEffect(const RefPtr<Messaging::Message>& msg) {
    // Taken also while the previous effect plays: the sender learns that a hint is shown.
    msg->SetHandled();
    // Only one effect at a time: a hint arriving while one plays starts nothing.
    if (hintEffect != 0) return;
    Script::ViewContainerPartner* views = ViewContainer();
    if (!playScreenWindow || views == nullptr) return;
    const Game::Entity* entity = GetEntity().Get();
    const float4 place = entity->GetMatrix44(Attr::Transform).get_position();
    float2 position(place.x(), place.y());
    if (entity->HasAttr(Attr::NormalSize)) {
        const float4 size = entity->GetFloat4(Attr::NormalSize);
        // With NormalSize, the effect sits at the rectangle's centre: a place of (100, 200) and a
        // size of (60, 40) give (130, 220).
        position = float2(position.x() + size.x() / 2.0f, position.y() + size.y() / 2.0f);
    }
    // If this returns 0, hintEffect stays 0 and the next hint tries again.
    hintEffect = views->AddParticleEffect(PlayScreenWindow, EffectName, position);
}

void HintPropertyBase::OnBeginFrame() {
    if (hintEffect == 0) return;
    Script::ViewContainerPartner* views = ViewContainer();
    // Without the container the effect is gone with it.
    if (views == nullptr || views->IsEffectFinished(hintEffect)) hintEffect = 0;
}
