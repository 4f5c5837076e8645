// Asks for an adapter's desktop mode.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// The sender sets the adapter index; the handler writes the mode back into the same message with
// SetDisplayMode for the sender to read afterwards.
class GetCurrentAdapterDisplayMode : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(GetCurrentAdapterDisplayMode)
    VANTRIS_DECLARE_MSGID
    void SetAdapter(int32_t v) { adapter_ = v; }
    int32_t GetAdapter() const { return adapter_; }
    void SetDisplayMode(const CoreGraphics::DisplayMode& v) { displayMode_ = v; }
    const CoreGraphics::DisplayMode& GetDisplayMode() const { return displayMode_; }

private:
    // Defaults to 0, so an unset message asks about adapter 0.
    int32_t adapter_ = 0;
    // Default-constructed until the handler answers.
    CoreGraphics::DisplayMode displayMode_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::GetCurrentAdapterDisplayMode);
