// Q2DGameFeature::StopDragInInterface: a game message.
// Tells hotspots that the drag of an interface item ended.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class StopDragInInterface : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopDragInInterface)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::StopDragInInterface);
