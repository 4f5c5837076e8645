// Links an interface element to the cursor at an offset.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// Names the element by render id and carries an offset plus a keep-offset flag, all plain values
// the handler reads back.
class LinkElementToCursor : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(LinkElementToCursor)
    VANTRIS_DECLARE_MSGID
    void SetRenderId(int32_t v) { renderId_ = v; }
    int32_t GetRenderId() const { return renderId_; }
    void SetOffset(const float2& v) { offset_ = v; }
    const float2& GetOffset() const { return offset_; }
    void SetKeepOffset(bool v) { keepOffset_ = v; }
    bool GetKeepOffset() const { return keepOffset_; }

private:
    // Render id of the element to link; 0 unless set.
    int32_t renderId_ = 0;
    // Starts at (0, 0) unless SetOffset is called.
    float2 offset_{0.0f, 0.0f};
    // Defaults to true, unlike the other fields, so a sender must clear it to turn it off.
    bool keepOffset_ = true;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::LinkElementToCursor);
