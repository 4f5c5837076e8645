// Q2DGameFeature::StartDragInInterface: a game message.
// Tells hotspots that an interface item is being dragged.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class StartDragInInterface : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartDragInInterface)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StartDragInInterface);
