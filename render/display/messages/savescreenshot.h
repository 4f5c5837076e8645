// Saves the back buffer to a location as "bmp", "jpg", "png" or "dds" (png for any
// other format text).
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

class SaveScreenshot : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SaveScreenshot)
    VANTRIS_DECLARE_MSGID
    void SetImageFormat(const String& v) { imageFormat_ = v; }
    const String& GetImageFormat() const { return imageFormat_; }
    void SetLocation(const IO::URI& v) { location_ = v; }
    const IO::URI& GetLocation() const { return location_; }

private:
    String imageFormat_;
    IO::URI location_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::SaveScreenshot);
