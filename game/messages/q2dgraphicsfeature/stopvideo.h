// Q2DGraphicsFeature::StopVideo: a graphics message.
// Heard by the video properties.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGraphicsFeature {

class StopVideo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopVideo)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::StopVideo);
