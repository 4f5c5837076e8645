// Q2DGameFeature::ShowLoadTask: a game message.
// Names the current loading step for the loading view.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2DGameFeature {

class ShowLoadTask : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(ShowLoadTask)
    VANTRIS_DECLARE_MSGID

    ShowLoadTask();

    ::String task;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ShowLoadTask);
