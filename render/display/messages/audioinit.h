// Asks for the main window's handle (null without a window); the sound server needs it.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

class AudioInit : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(AudioInit)
    VANTRIS_DECLARE_MSGID
    void SetWindowHandle(void* v) { windowHandle_ = v; }
    void* GetWindowHandle() const { return windowHandle_; }

private:
    void* windowHandle_ = nullptr;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::AudioInit);
