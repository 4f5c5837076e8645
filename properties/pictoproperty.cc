/*
 * Keeps a picture entity's Q2DVisible in step with show and hide requests and forwards each such
 * request to the interface manager partner. Fades and enable requests are accepted but left to
 * other properties, and any other message goes to the base property.
 */
#include "properties/pictoproperty.h"

#include "db/attr/attributes.h"
#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "script/actions/setenable.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::PictoProperty, "PCPR", Game::Property)

namespace Q2DGameFeature {

PictoProperty::PictoProperty() = default;

PictoProperty::~PictoProperty() = default;

void PictoProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    // Fades and enable requests reach the entity's other properties; nothing to do here.
    RegisterMessage(Q2DGraphicsFeature::Blend::Id);
    RegisterMessage(Actions::SetEnable::Id);
    Game::Property::RegisterAcceptedMessages();
}

void PictoProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        // The attribute is written before forwarding, and the same message object is passed on, so
        // the interface manager gets the original guid and visible flag.
        GetEntity()->SetBool(Attr::Q2DVisible, static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible);
        Script::Partners::Send("InterfaceManager", msg);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

}  // namespace Q2DGameFeature
