// Q2DGraphicsFeature::ResumeVideo: a graphics message.
// Heard by the video property.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGraphicsFeature {

class ResumeVideo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ResumeVideo)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::ResumeVideo);
