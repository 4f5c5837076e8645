// Q2DGraphicsFeature::SetVideo: a graphics message.
// Asks a character entity to play a video.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Q2DGraphicsFeature {

class SetVideo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetVideo)
    VANTRIS_DECLARE_MSGID

    SetVideo();

    ::Guid guid;  // the Guid attribute of the character entity
    ::String video;  // name of the video to play
    bool returnToIdle;  // back to the idle video when it ends
    bool faded;  // fade between the videos
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::SetVideo);
