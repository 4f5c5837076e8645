// CoreUI::UpdateUIElement: a render message of the interface layer.
// Replaces the renderer's copies of the listed records by id, in list order.
#pragma once

#include <cstdint>

#include "coreui/render/uirenderdata.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"

namespace CoreUI {

class UpdateUIElement : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(UpdateUIElement)
    VANTRIS_DECLARE_MSGID

    UpdateUIElement();

    int32_t threadId;
    Array<UIRenderData> records;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UpdateUIElement);
