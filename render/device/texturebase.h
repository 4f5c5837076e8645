// The platform-neutral level of a texture: kind, size, mip levels and pixel format.
#pragma once

#include "render/device/pixelformat.h"
#include "render/resources/resourcebase.h"

namespace Base {

// Read-only description of a texture for the rest of the system; only subclasses write the fields.
class TextureBase : public ResourceBase {
    VANTRIS_DECLARE_CLASS(TextureBase)

    enum Type { InvalidType = 0, Texture2D = 1, Texture3D = 2, TextureCube = 3 };

    // Leaves type_ as InvalidType and pixelFormat_ as InvalidPixelFormat until a subclass fills
    // them.
    TextureBase();

    Type GetType() const { return type_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetDepth() const { return depth_; }
    int32_t GetNumMipLevels() const { return numMipLevels_; }
    CoreGraphics::PixelFormat::Code GetPixelFormat() const { return pixelFormat_; }

protected:
    Type type_;
    int32_t width_;
    int32_t height_;
    // depth_ is 0 after construction whatever the type; nothing here derives it from type_.
    int32_t depth_;
    int32_t numMipLevels_;
    CoreGraphics::PixelFormat::Code pixelFormat_;
};

}  // namespace Base
