// Asks for what an adapter says about itself.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// One message carries both directions: the sender sets the adapter index, the handler stores its
// answer with SetInfo, and the sender reads GetInfo after handling.
class GetAdapterInfo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(GetAdapterInfo)
    VANTRIS_DECLARE_MSGID
    void SetAdapter(int32_t v) { adapter_ = v; }
    int32_t GetAdapter() const { return adapter_; }
    void SetInfo(const CoreGraphics::AdapterInfo& v) { adapterInfo_ = v; }
    const CoreGraphics::AdapterInfo& GetInfo() const { return adapterInfo_; }

private:
    // Defaults to 0, so an unset message asks about adapter 0.
    int32_t adapter_ = 0;
    // Default-constructed until the handler fills it.
    CoreGraphics::AdapterInfo adapterInfo_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::GetAdapterInfo);
