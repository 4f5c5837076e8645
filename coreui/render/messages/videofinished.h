// CoreUI::VideoFinished: a render message of the interface layer.
// Query kept by the renderer: answered when the video of `id` has ended or its record goes.
#pragma once

#include <cstdint>

#include "foundation/messaging/message.h"

namespace CoreUI {

class VideoFinished : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(VideoFinished)
    VANTRIS_DECLARE_MSGID

    VideoFinished();

    int32_t id;
    bool finished;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::VideoFinished);
