// Q2DGameFeature::PictoProperty: the property of picture (pictogram) entities, small
// pictures that the interface shows in its own panels rather than in the scene. It keeps
// Q2DVisible up to date and passes every show and hide request on to the interface manager,
// whose views show or hide the matching picture.
//
// The interface manager is a later library, reached by name ("InterfaceManager") through
// Script::Partners; while none is attached the requests only update Q2DVisible.
#pragma once

#include "game/property.h"

namespace Q2DGameFeature {

class PictoProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(PictoProperty)

    PictoProperty();
    ~PictoProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::PictoProperty);
