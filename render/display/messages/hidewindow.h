// Hides the main window.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// No fields: the message type alone is the request, so the handler needs nothing but its arrival.
class HideWindow : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HideWindow)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::HideWindow);
