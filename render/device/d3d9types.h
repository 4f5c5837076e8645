// Conversions from the render side's codes to the Direct3D 9 and D3DX values they stand
// for. Our device layer speaks OpenGL; these numbers remain the codes printed in messages
// and the values the back end maps onto its own (blend, topology, formats).
#pragma once

#include <cstdint>

#include "render/device/imagefileformat.h"
#include "render/device/pixelformat.h"
#include "render/device/primitivetopology.h"
#include "render/device/vertexcomponent.h"

namespace Direct3D9 {

// The Direct3D 9 values used here.
namespace D3D {
constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t FMT_UNKNOWN = 0, FMT_R8G8B8 = 20, FMT_A8R8G8B8 = 21, FMT_X8R8G8B8 = 22, FMT_R5G6B5 = 23,
                   FMT_A1R5G5B5 = 25, FMT_A4R4G4B4 = 26, FMT_A8 = 28, FMT_G16R16 = 34, FMT_A2R10G10B10 = 35,
                   FMT_D24S8 = 75, FMT_D24X8 = 77, FMT_D16 = 80, FMT_R16F = 111, FMT_G16R16F = 112,
                   FMT_A16B16G16R16F = 113, FMT_R32F = 114, FMT_G32R32F = 115, FMT_A32B32G32R32F = 116;
constexpr uint32_t FMT_DXT1 = MakeFourCC('D', 'X', 'T', '1');
constexpr uint32_t FMT_DXT3 = MakeFourCC('D', 'X', 'T', '3');
constexpr uint32_t FMT_DXT5 = MakeFourCC('D', 'X', 'T', '5');
constexpr int32_t PT_POINTLIST = 1, PT_LINELIST = 2, PT_LINESTRIP = 3, PT_TRIANGLELIST = 4, PT_TRIANGLESTRIP = 5;
constexpr int32_t MULTISAMPLE_NONE = 0, MULTISAMPLE_2_SAMPLES = 2, MULTISAMPLE_4_SAMPLES = 4;
constexpr int32_t XIFF_BMP = 0, XIFF_JPG = 1, XIFF_PNG = 3, XIFF_DDS = 4;
constexpr int32_t POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2;
constexpr uint32_t USAGE_WRITEONLY = 0x8, USAGE_DYNAMIC = 0x200;
constexpr int32_t DECLTYPE_FLOAT1 = 0, DECLTYPE_FLOAT2 = 1, DECLTYPE_FLOAT3 = 2, DECLTYPE_FLOAT4 = 3,
                  DECLTYPE_D3DCOLOR = 4, DECLTYPE_UBYTE4 = 5, DECLTYPE_SHORT2 = 6, DECLTYPE_SHORT4 = 7,
                  DECLTYPE_UBYTE4N = 8, DECLTYPE_SHORT2N = 9, DECLTYPE_SHORT4N = 10, DECLTYPE_UNUSED = 17;
constexpr int32_t DECLUSAGE_POSITION = 0, DECLUSAGE_BLENDWEIGHT = 1, DECLUSAGE_BLENDINDICES = 2,
                  DECLUSAGE_NORMAL = 3, DECLUSAGE_TEXCOORD = 5, DECLUSAGE_TANGENT = 6, DECLUSAGE_BINORMAL = 7,
                  DECLUSAGE_COLOR = 10;
}  // namespace D3D

class D3D9Types {
public:
    /// A code outside the table (53 included) gives FMT_UNKNOWN without a report.
    static uint32_t AsD3D9PixelFormat(CoreGraphics::PixelFormat::Code code);
    /// Any Direct3D format outside the table gives InvalidPixelFormat (53).
    static CoreGraphics::PixelFormat::Code AsPixelFormat(uint32_t d3dFormat);
    static int32_t AsDirect3DPrimitiveType(CoreGraphics::PrimitiveTopology::Code topology);
    static int32_t AsD3D9MultiSampleType(int32_t antiAliasQuality);
    static int32_t AsD3DXImageFileFormat(CoreGraphics::ImageFileFormat::Code format);
    static int32_t AsDirect3DVertexDeclarationType(CoreGraphics::VertexComponent::Format format);
    static int32_t AsDirect3DVertexDeclarationUsage(CoreGraphics::VertexComponent::SemanticName semantic);
};

}  // namespace Direct3D9
