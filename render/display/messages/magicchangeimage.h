// Changes a particle element's image; the renderer receives five values.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

class MagicChangeImage : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MagicChangeImage)
    VANTRIS_DECLARE_MSGID
    /// Value 0 is the particle element's render id; the renderer reads no other.
    void SetValue(int32_t index, int32_t v) { values_[index] = v; }
    int32_t GetValue(int32_t index) const { return values_[index]; }
    const int32_t* GetValues() const { return values_; }
    void SetFlag(bool v) { flag_ = v; }
    bool GetFlag() const { return flag_; }

private:
    bool flag_ = false;
    int32_t values_[5] = {0, 0, 0, 0, 0};
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::MagicChangeImage);
