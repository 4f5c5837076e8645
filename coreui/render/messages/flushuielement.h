// CoreUI::FlushUIElement: a render message of the interface layer.
// Drops the record with the id of `record` and what it holds.
#pragma once

#include <cstdint>

#include "coreui/render/uirenderdata.h"
#include "foundation/messaging/message.h"

namespace CoreUI {

class FlushUIElement : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FlushUIElement)
    VANTRIS_DECLARE_MSGID

    FlushUIElement();

    int32_t threadId;
    UIRenderData record;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::FlushUIElement);
