// Pixel format codes carried by display modes, textures and render targets; the Direct3D
// formats they stand for are converted in D3D9Types.
#pragma once

#include "foundation/util/string.h"

namespace CoreGraphics {

class PixelFormat {
public:
    enum Code {
        X8R8G8B8 = 0,
        A8R8G8B8 = 1,
        R5G6B5 = 2,
        A1R5G5B5 = 3,
        A4R4G4B4 = 4,
        DXT1 = 5,
        DXT3 = 6,
        DXT5 = 7,
        R16F = 8,
        G16R16F = 9,
        A16B16G16R16F = 10,
        R32F = 11,
        G32R32F = 12,
        A32B32G32R32F = 13,
        A8 = 14,
        Unnamed15 = 15,
        A2R10G10B10 = 16,
        G16R16 = 17,
        D24X8 = 18,
        D24S8 = 19,
        InvalidPixelFormat = 53,
    };
};

}  // namespace CoreGraphics
