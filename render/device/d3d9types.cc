/*
 * Translates the render side's enum codes into Direct3D 9 and D3DX numbers. Pixel formats go
 * through one pair table, searched linearly in both directions. Every other conversion is a switch
 * whose unlisted cases end in Error with a message naming the function. The functions are static
 * and keep no state, so they can be called in any order.
 */
#include "render/device/d3d9types.h"

#include "foundation/core/debug.h"

namespace Direct3D9 {

using CoreGraphics::PixelFormat;

namespace {
// One row of the pixel format table: a render-side code and the Direct3D format number it stands
// for.
struct FormatPair {
    PixelFormat::Code code;
    uint32_t d3d;
};
// Each code and each Direct3D value appears in one row only, so the two lookups below undo each
// other for listed formats: A8 (14) gives FMT_A8 (28), and 28 gives back 14. The DXT rows hold
// values that MakeFourCC builds from four characters, not small numbers.
const FormatPair kFormats[] = {
    {PixelFormat::X8R8G8B8, D3D::FMT_X8R8G8B8}, {PixelFormat::A8R8G8B8, D3D::FMT_A8R8G8B8},
    {PixelFormat::R5G6B5, D3D::FMT_R5G6B5},     {PixelFormat::A1R5G5B5, D3D::FMT_A1R5G5B5},
    {PixelFormat::A4R4G4B4, D3D::FMT_A4R4G4B4}, {PixelFormat::DXT1, D3D::FMT_DXT1},
    {PixelFormat::DXT3, D3D::FMT_DXT3},         {PixelFormat::DXT5, D3D::FMT_DXT5},
    {PixelFormat::R16F, D3D::FMT_R16F},         {PixelFormat::G16R16F, D3D::FMT_G16R16F},
    {PixelFormat::A16B16G16R16F, D3D::FMT_A16B16G16R16F}, {PixelFormat::R32F, D3D::FMT_R32F},
    {PixelFormat::G32R32F, D3D::FMT_G32R32F},   {PixelFormat::A32B32G32R32F, D3D::FMT_A32B32G32R32F},
    {PixelFormat::A8, D3D::FMT_A8},             {PixelFormat::A2R10G10B10, D3D::FMT_A2R10G10B10},
    {PixelFormat::G16R16, D3D::FMT_G16R16},     {PixelFormat::D24X8, D3D::FMT_D24X8},
    {PixelFormat::D24S8, D3D::FMT_D24S8},
};
}  // namespace

uint32_t D3D9Types::AsD3D9PixelFormat(PixelFormat::Code code) {
    for (const FormatPair& f : kFormats)
        if (f.code == code) return f.d3d;
    return D3D::FMT_UNKNOWN;  // 15 and 53 among them
}

// Searches the same table in reverse; Direct3D formats the table leaves out, such as FMT_R8G8B8 or
// FMT_D16, come back as InvalidPixelFormat.
PixelFormat::Code D3D9Types::AsPixelFormat(uint32_t d3dFormat) {
    for (const FormatPair& f : kFormats)
        if (f.d3d == d3dFormat) return f.code;
    return PixelFormat::InvalidPixelFormat;
}

// Only the five topologies listed here are mapped; RectList, QuadList and InvalidPrimitiveTopology
// fall to the Error branch.
int32_t D3D9Types::AsDirect3DPrimitiveType(CoreGraphics::PrimitiveTopology::Code topology) {
    using T = CoreGraphics::PrimitiveTopology;
    switch (topology) {
    case T::PointList: return D3D::PT_POINTLIST;
    case T::LineList: return D3D::PT_LINELIST;
    case T::LineStrip: return D3D::PT_LINESTRIP;
    case T::TriangleList: return D3D::PT_TRIANGLELIST;
    case T::TriangleStrip: return D3D::PT_TRIANGLESTRIP;
    default:
        Error("D3D9Types::AsDirect3DPrimitiveType(): unsupported topology '%s'!",
              T::ToString(topology).AsCharPtr());
    }
}

int32_t D3D9Types::AsD3D9MultiSampleType(int32_t quality) {
    switch (quality) {
    case 0: return D3D::MULTISAMPLE_NONE;
    case 1: return D3D::MULTISAMPLE_2_SAMPLES;
    // Qualities 2 and 3 share four samples, so quality 3 asks for no more samples than 2, and no
    // quality gives more than four.
    case 2:
    case 3: return D3D::MULTISAMPLE_4_SAMPLES;
    default: Error("D3D9Types::AsD3D9MultiSampleType(): unsupported AntiAliasQuality!");
    }
}

int32_t D3D9Types::AsD3DXImageFileFormat(CoreGraphics::ImageFileFormat::Code format) {
    using F = CoreGraphics::ImageFileFormat;
    // A switch rather than a cast, because the numbers differ: PNG is 2 here but XIFF_PNG is 3,
    // and DDS (3) maps to 4.
    switch (format) {
    case F::BMP: return D3D::XIFF_BMP;
    case F::JPG: return D3D::XIFF_JPG;
    case F::PNG: return D3D::XIFF_PNG;
    case F::DDS: return D3D::XIFF_DDS;
    default: Error("D3D9Types::AsD3DXImageFileFormat(): unsupported ImageFileFormat!");
    }
}

int32_t D3D9Types::AsDirect3DVertexDeclarationType(CoreGraphics::VertexComponent::Format format) {
    using C = CoreGraphics::VertexComponent;
    switch (format) {
    case C::Float: return D3D::DECLTYPE_FLOAT1;
    case C::Float2: return D3D::DECLTYPE_FLOAT2;
    case C::Float3: return D3D::DECLTYPE_FLOAT3;
    case C::Float4: return D3D::DECLTYPE_FLOAT4;
    case C::UByte4: return D3D::DECLTYPE_UBYTE4;
    case C::Short2: return D3D::DECLTYPE_SHORT2;
    case C::Short4: return D3D::DECLTYPE_SHORT4;
    case C::UByte4N: return D3D::DECLTYPE_UBYTE4N;
    case C::Short2N: return D3D::DECLTYPE_SHORT2N;
    case C::Short4N: return D3D::DECLTYPE_SHORT4N;
    // ByteColor gets D3DCOLOR (4), a type of its own, not UByte4N (8).
    case C::ByteColor: return D3D::DECLTYPE_D3DCOLOR;
    default: Error("D3D9Types::AsDirect3DVertexDeclarationType(): invalid input parameter!");
    }
}

int32_t D3D9Types::AsDirect3DVertexDeclarationUsage(CoreGraphics::VertexComponent::SemanticName semantic) {
    using C = CoreGraphics::VertexComponent;
    switch (semantic) {
    case C::Position: return D3D::DECLUSAGE_POSITION;
    case C::Normal: return D3D::DECLUSAGE_NORMAL;
    case C::Tangent: return D3D::DECLUSAGE_TANGENT;
    case C::Binormal: return D3D::DECLUSAGE_BINORMAL;
    case C::TexCoord: return D3D::DECLUSAGE_TEXCOORD;
    case C::Color: return D3D::DECLUSAGE_COLOR;
    // The skin semantics take the blend usages: SkinWeights goes to BLENDWEIGHT and SkinJIndices
    // to BLENDINDICES.
    case C::SkinWeights: return D3D::DECLUSAGE_BLENDWEIGHT;
    case C::SkinJIndices: return D3D::DECLUSAGE_BLENDINDICES;
    default: Error("D3D9Types::AsDirect3DVertexDeclarationUsage(): invalid input parameter!");
    }
}

}  // namespace Direct3D9
