// Names the interface element that is the cursor, with its rectangle.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// Carries an element's render id and a float4 rectangle; the constructor zeroes both, so an unset
// message names render id 0 with an all-zero rect.
class SetCursorElement : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetCursorElement)
    VANTRIS_DECLARE_MSGID
    SetCursorElement() : renderId_(0), rect_(0, 0, 0, 0) {}
    void SetRenderId(int32_t id) { renderId_ = id; }
    int32_t GetRenderId() const { return renderId_; }
    void SetRect(const float4& r) { rect_ = r; }
    const float4& GetRect() const { return rect_; }

private:
    int32_t renderId_;
    // All four components are zero until SetRect.
    float4 rect_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::SetCursorElement);
