// CoreUI::RenderUIElements: a render message of the interface layer.
// Records of one thread: the renderer creates the records it does not hold yet.
#pragma once

#include <cstdint>

#include "coreui/render/uirenderdata.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"

namespace CoreUI {

class RenderUIElements : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(RenderUIElements)
    VANTRIS_DECLARE_MSGID

    RenderUIElements();

    int32_t threadId;
    Array<UIRenderData> records;
    /// The sender gives the records away: the receiver may move them out of the list.
    bool recordsGiven;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::RenderUIElements);
