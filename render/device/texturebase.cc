/*
 * Registers TextureBase as a resource subclass "TXRB" and starts it invalid, sized 0, with no mip
 * levels.
 */
#include "render/device/texturebase.h"

VANTRIS_IMPLEMENT_CLASS(Base::TextureBase, "TXRB", Base::ResourceBase)

namespace Base {

TextureBase::TextureBase()
    : type_(InvalidType), width_(0), height_(0), depth_(0), numMipLevels_(0),
      pixelFormat_(CoreGraphics::PixelFormat::InvalidPixelFormat) {}

}  // namespace Base
