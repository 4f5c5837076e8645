/*
 * Drives the hover and hint feedback of a zoom spot. Mouse-in and mouse-out switch the highlight,
 * which shows or hides the entity's picture through a SetVisibilityMsg sent to its own dispatcher.
 * While the spot is highlighted, OnBeginFrame steps the shared SpotPulse and tints the picture.
 * Pressing L on an enabled spot sends a HighLight to itself, which highlights the spot and
 * timestamps a hint that OnBeginFrame ends after four seconds of game time. A click sends the zoom
 * sound to the sound manager. FindZoomContainer questions are answered with the spot's Guid when
 * the spot leads to the asked container.
 */
#include "properties/zoomspotproperty.h"

#include "db/attr/attributes.h"
#include "game/categorymanager.h"
#include "game/configmanagerbase.h"
#include "game/entity.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/findzoomcontainer.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/spotpulse.h"
#include "render/input/inputserver.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ZoomSpotProperty, "ZSPR", Game::Property)

namespace Q2DGameFeature {

namespace {

// One pulse, 1 -> 0.5 -> 1, takes 3.5 seconds of game time; at 1.75 s the alpha factor is 1 -
// sin(pi/2) * 0.5 = 0.5.
constexpr float ZoomPulsePeriod = 3.5f;
constexpr double ZoomHintSeconds = 4.0;

// Reads 0 when there is no game time source, so hint timestamps and the check for a hint's end
// both see 0 then.
double ZoomGameTime() { return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetTime() : 0.0; }

}  // namespace

ZoomSpotProperty::ZoomSpotProperty()
    : isHighlighted(false),
      pulseFactor(0.0f),
      pulseTime(0.0f),
      pulsePeriod(ZoomPulsePeriod),
      isHintHighlighted(false),
      highlightStartTime(0.0) {}

ZoomSpotProperty::~ZoomSpotProperty() = default;

void ZoomSpotProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::MouseIn::Id);
    RegisterMessage(Q2DInputFeature::MouseOut::Id);
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DInputFeature::Drop::Id);
    RegisterMessage(Q2DGameFeature::WrongItemPlaced::Id);
    RegisterMessage(Q2DGameFeature::HighLight::Id);
    RegisterMessage(Q2DGameFeature::FindZoomContainer::Id);
    Game::Property::RegisterAcceptedMessages();
    const Game::Entity* entity = GetEntity().Get();
    if (entity != nullptr && entity->HasAttr(Attr::ToContainer)) toContainer = entity->GetGuid(Attr::ToContainer);
}

void ZoomSpotProperty::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    // Q2DTargetScreen is added to the category manager only when one exists.
    if (CategoryManager::HasInstance()) CategoryManager::Instance()->AddAttr(Attr::Q2DTargetScreen);
}

void ZoomSpotProperty::RegisterFrameCallbacks() { GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame); }

void ZoomSpotProperty::OnActivate() {
    Game::Property::OnActivate();
    // Every activation starts the spot hidden, with a reset pulse.
    SetHighlighted(false);
    RegisterFrameCallbacks();
}

void ZoomSpotProperty::OnDeactivate() { Game::Property::OnDeactivate(); }

void ZoomSpotProperty::OnMouseIn() { SetHighlighted(true); }

void ZoomSpotProperty::OnMouseOut() { SetHighlighted(false); }

void ZoomSpotProperty::SetHighlighted(bool on) {
    isHighlighted = on;
    // Only switching off resets the pulse. Switching on while already on keeps the current phase.
    if (!on) {
        pulseFactor = 1.0f;
        pulseTime = 0.0f;
    }
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->visible = on;
    GetEntity()->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

void ZoomSpotProperty::OnHighLight(const RefPtr<Messaging::Message>& msg) {
    SetHighlighted(true);
    // Any HighLight, whether from the L key or another sender, restarts the four-second hint from
    // now.
    isHintHighlighted = true;
    highlightStartTime = ZoomGameTime();
    msg->SetHandled();
}

void ZoomSpotProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::MouseIn::Id)) {
        OnMouseIn();
    } else if (msg->CheckId(Q2DInputFeature::MouseOut::Id)) {
        OnMouseOut();
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        PlayZoomSound();
    } else if (msg->CheckId(Q2DGameFeature::FindZoomContainer::Id)) {
        // The first spot whose ToContainer matches marks the question handled, so spots asked
        // later leave its answer alone.
        if (!msg->Handled()) AnswerFindZoomContainer(msg);
    } else if (msg->CheckId(Q2DGameFeature::HighLight::Id)) {
        OnHighLight(msg);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void ZoomSpotProperty::PlayZoomSound() {
    String name = "zoom";
    // The sound name defaults to "zoom". It is replaced by the config's sounds/zoom entry when a
    // config manager is attached and has that entry.
    if (auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"))) {
        if (config->HasAttr("sounds", "zoom")) name = config->GetString("sounds", "zoom");
    }
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = name;
    Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
}

void ZoomSpotProperty::AnswerFindZoomContainer(const RefPtr<Messaging::Message>& msg) {
    auto* question = static_cast<Q2DGameFeature::FindZoomContainer*>(msg.Get());
    if (question->containerGuid != toContainer) return;
    question->zoomSpotGuid = GetEntity()->GetGuid(Attr::Guid);
    msg->SetHandled();
}

void ZoomSpotProperty::CheckHighlightKey() {
    if (!Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    // Acts only in the frame the key went down, so holding L does not send the highlight again.
    if (!keyboard.IsValid() || !keyboard->KeyWentDown(Input::Key::L)) return;
    const Game::Entity* entity = GetEntity().Get();
    // A spot without the Q2DEnabled attribute counts as disabled.
    if (!entity->HasAttr(Attr::Q2DEnabled) || !entity->GetBool(Attr::Q2DEnabled)) return;
    RefPtr<Q2DGameFeature::HighLight> highlight = Q2DGameFeature::HighLight::Create();
    GetEntity()->GetDispatcher()->HandleMessage(highlight.Cast<Messaging::Message>());
}

void ZoomSpotProperty::OnBeginFrame() {
    CheckHighlightKey();
    // The pulse runs while the spot is highlighted, whether by hover or by hint. pulseFactor keeps
    // the last tint given.
    if (isHighlighted) {
        pulseFactor = SpotPulse::StepAndTint(pulseTime, pulsePeriod, *GetEntity());
    }
    // The end of a hint hides the picture even when the mouse is over the spot.
    if (isHintHighlighted && ZoomGameTime() - highlightStartTime >= ZoomHintSeconds) {
        SetHighlighted(false);
        isHintHighlighted = false;
    }
}

}  // namespace Q2DGameFeature
