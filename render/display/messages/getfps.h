// Asks for the UI renderer's frames per second, truncated.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// Reply-only message: the sender sets nothing, and the handler stores the rate with
// SetFramesPerSecond.
class GetFPS : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(GetFPS)
    VANTRIS_DECLARE_MSGID
    void SetFramesPerSecond(int32_t v) { framesPerSecond_ = v; }
    int32_t GetFramesPerSecond() const { return framesPerSecond_; }

private:
    // Whole frames in an int32_t, although the render extension reports a float; 0 until answered.
    int32_t framesPerSecond_ = 0;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::GetFPS);
