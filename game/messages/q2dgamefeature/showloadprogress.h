// Q2DGameFeature::ShowLoadProgress: a game message.
// Reports the fraction loaded to the loading view.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class ShowLoadProgress : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ShowLoadProgress)
    VANTRIS_DECLARE_MSGID

    ShowLoadProgress();

    float progress;  // fraction loaded
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ShowLoadProgress);
