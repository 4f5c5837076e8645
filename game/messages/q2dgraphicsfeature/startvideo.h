// Q2DGraphicsFeature::StartVideo: a graphics message.
// Heard by the video properties.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGraphicsFeature {

class StartVideo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartVideo)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::StartVideo);
