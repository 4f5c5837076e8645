// Asks for the display device's current mode.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// Takes no adapter index; the handler writes the answer into the message with SetDisplayMode and
// the sender reads it with GetDisplayMode afterwards.
class GetCurrentDisplayMode : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(GetCurrentDisplayMode)
    VANTRIS_DECLARE_MSGID
    void SetDisplayMode(const CoreGraphics::DisplayMode& v) { displayMode_ = v; }
    const CoreGraphics::DisplayMode& GetDisplayMode() const { return displayMode_; }

private:
    // Default-constructed, so reading it before the message is handled gives a default mode.
    CoreGraphics::DisplayMode displayMode_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::GetCurrentDisplayMode);
