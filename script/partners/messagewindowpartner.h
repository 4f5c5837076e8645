// Script::MessageWindowPartner: the message-window operations the scripts use
// ("MessageManager").
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Script {

class MessageWindowPartner {
public:
    virtual ~MessageWindowPartner() = default;
    /// Opens the window for the text; its number, or -1 when none opened.
    virtual int32_t ShowMessageAt(const Guid& textId, const float2& position, const String& tail,
                                  const String& category) = 0;
    /// Opens the window for the text at its window type's own place; the base opens none.
    virtual int32_t ShowMessage(const Guid& textId, float delay) {
        (void)textId;
        (void)delay;
        return -1;
    }
    /// True for -1 and for every window that has been closed or replaced.
    virtual bool IsMessageClosed(int32_t windowNumber) const = 0;
    virtual void CloseCurrentMessage() = 0;
    /// The text shown in the open message window; nil while none is open.
    virtual Guid GetCurrentTextId() const = 0;
};

}  // namespace Script
