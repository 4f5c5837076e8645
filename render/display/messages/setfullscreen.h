// Switches between full screen and window.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// The flag asks for a target state rather than a toggle: true for full screen, false for a window.
class SetFullScreen : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetFullScreen)
    VANTRIS_DECLARE_MSGID
    SetFullScreen() : fullScreen_(false) {}
    void SetFullScreenFlag(bool b) { fullScreen_ = b; }
    bool GetFullScreenFlag() const { return fullScreen_; }

private:
    // False after construction, so an unset message asks for windowed mode.
    bool fullScreen_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::SetFullScreen);
