// Q2DInputFeature::Clicked: an input message.
// An entity was clicked: in the scene, or on an item of the interface inventory.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DInputFeature {

class Clicked : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Clicked)
    VANTRIS_DECLARE_MSGID

    Clicked();

    ::Guid guid;  // the Guid attribute of the clicked entity
    bool inInterface;  // clicked on an interface inventory item
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::Clicked);
