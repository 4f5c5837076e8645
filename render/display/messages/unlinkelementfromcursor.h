// Removes an element's link to the cursor.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// Only the render id travels; the offset and keep-offset flag of LinkElementToCursor have no
// counterpart here.
class UnLinkElementFromCursor : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(UnLinkElementFromCursor)
    VANTRIS_DECLARE_MSGID
    void SetRenderId(int32_t v) { renderId_ = v; }
    int32_t GetRenderId() const { return renderId_; }

private:
    // Identifies the element whose link is removed; 0 unless set.
    int32_t renderId_ = 0;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::UnLinkElementFromCursor);
