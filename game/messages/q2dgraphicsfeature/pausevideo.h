// Q2DGraphicsFeature::PauseVideo: a graphics message.
// Pauses a video entity.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class PauseVideo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(PauseVideo)
    VANTRIS_DECLARE_MSGID

    PauseVideo();

    ::Guid guid;  // the Guid attribute of the video entity
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::PauseVideo);
