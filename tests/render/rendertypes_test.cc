// Type codes and their Direct3D numbers, display modes, anti-alias names, vertex
// components and layouts, key names and the virtual-key table: the numbers other parts
// rely on, as tables of cases.
#include <gtest/gtest.h>

#include "render/device/d3d9types.h"
#include "render/device/d3d9util.h"
#include "render/device/vertexlayout.h"
#include "render/display/antialiasquality.h"
#include "render/display/displaymode.h"
#include "render/display/win32displaydevice.h"
#include "render/input/key.h"
#include "tests/support/consoleenvironment.h"

namespace {

using CoreGraphics::DisplayMode;
using CoreGraphics::ImageFileFormat;
using CoreGraphics::PixelFormat;
using CoreGraphics::PrimitiveTopology;
using CoreGraphics::VertexComponent;
using Direct3D9::D3D9Types;

// Each row is checked in both directions, so for these codes the mapping to Direct3D numbers and
// back is one-to-one.
TEST(PixelFormatTest, ConvertsToAndFromDirect3DFormats) {
    const struct {
        PixelFormat::Code code;
        uint32_t d3d;
    } cases[] = {{PixelFormat::X8R8G8B8, 22}, {PixelFormat::A8R8G8B8, 21}, {PixelFormat::R5G6B5, 23},
                 {PixelFormat::DXT1, Direct3D9::D3D::MakeFourCC('D', 'X', 'T', '1')},
                 {PixelFormat::DXT5, Direct3D9::D3D::MakeFourCC('D', 'X', 'T', '5')},
                 {PixelFormat::A32B32G32R32F, 116}, {PixelFormat::A8, 28}, {PixelFormat::D24S8, 75}};
    for (const auto& c : cases) {
        EXPECT_EQ(D3D9Types::AsD3D9PixelFormat(c.code), c.d3d) << c.code;
        EXPECT_EQ(D3D9Types::AsPixelFormat(c.d3d), c.code) << c.code;
    }
    // Formats outside the table: silent, and 15 does not come back.
    EXPECT_EQ(D3D9Types::AsPixelFormat(20), PixelFormat::InvalidPixelFormat);  // R8G8B8
    // Unnamed15 has no Direct3D number and yields 0 without failing.
    EXPECT_EQ(D3D9Types::AsD3D9PixelFormat(PixelFormat::Unnamed15), 0u);
    // Zero and the invalid code map onto each other in both directions without asserting.
    EXPECT_EQ(D3D9Types::AsPixelFormat(0), PixelFormat::InvalidPixelFormat);
    EXPECT_EQ(D3D9Types::AsD3D9PixelFormat(PixelFormat::InvalidPixelFormat), 0u);
}

TEST(PrimitiveTopologyTest, CountsNamesAndDirect3DTypes) {
    // List counts drop leftover vertices: 7 vertices in a triangle list make 2 triangles, with one
    // left over.
    EXPECT_EQ(PrimitiveTopology::NumberOfPrimitives(PrimitiveTopology::TriangleList, 7), 2);
    // A strip too short for even one primitive reports -1 instead of 0.
    EXPECT_EQ(PrimitiveTopology::NumberOfPrimitives(PrimitiveTopology::TriangleStrip, 1), -1);
    // Zero line-strip primitives still need one vertex.
    EXPECT_EQ(PrimitiveTopology::NumberOfVertices(PrimitiveTopology::LineStrip, 0), 1);
    // A quad list takes four vertices per quad: 3 quads need 12.
    EXPECT_EQ(PrimitiveTopology::NumberOfVertices(PrimitiveTopology::QuadList, 3), 12);
    // Five line-list vertices make 2 lines, leaving the fifth over.
    EXPECT_EQ(PrimitiveTopology::NumberOfPrimitives(PrimitiveTopology::LineList, 5), 2);
    EXPECT_EQ(PrimitiveTopology::FromString("TriangleStrip"), PrimitiveTopology::TriangleStrip);
    EXPECT_EQ(PrimitiveTopology::ToString(PrimitiveTopology::RectList), "RectList");
    EXPECT_EQ(D3D9Types::AsDirect3DPrimitiveType(PrimitiveTopology::TriangleList), 4);
    EXPECT_EQ(D3D9Types::AsDirect3DPrimitiveType(PrimitiveTopology::PointList), 1);
    // Topology names are case sensitive, and a wrong name aborts instead of returning the invalid
    // code.
    EXPECT_DEATH(PrimitiveTopology::FromString("trianglelist"), "PrimitiveTopology::FromString\\(\\): invalid string 'trianglelist'!");
    // QuadList has a topology code but no Direct3D primitive type, so converting it aborts.
    EXPECT_DEATH(D3D9Types::AsDirect3DPrimitiveType(PrimitiveTopology::QuadList), "unsupported topology 'QuadList'");
    EXPECT_DEATH(D3D9Types::AsDirect3DPrimitiveType(PrimitiveTopology::InvalidPrimitiveTopology),
                 "invalid topology code");
    // Vertex counts for the invalid code abort rather than returning -1.
    EXPECT_DEATH(PrimitiveTopology::NumberOfVertices(PrimitiveTopology::InvalidPrimitiveTopology, 1), "invalid topology!");
}

TEST(ImageFileFormatTest, NamesMediaTypesAndD3DXFormats) {
    // Only the exact lower-case "jpg" is accepted as a file-format name; the media type accepts
    // the subtype "jpeg" instead.
    EXPECT_EQ(ImageFileFormat::FromString("jpg"), ImageFileFormat::JPG);
    EXPECT_EQ(ImageFileFormat::FromString("JPG"), ImageFileFormat::InvalidImageFileFormat);
    EXPECT_EQ(ImageFileFormat::FromString("jpeg"), ImageFileFormat::InvalidImageFileFormat);
    EXPECT_EQ(ImageFileFormat::FromMediaType(IO::MediaType("image", "jpeg")), ImageFileFormat::JPG);
    // A "png" subtype under the main type "text" is not taken as an image format.
    EXPECT_EQ(ImageFileFormat::FromMediaType(IO::MediaType("text", "png")), ImageFileFormat::InvalidImageFileFormat);
    EXPECT_EQ(ImageFileFormat::ToMediaType(ImageFileFormat::DDS).GetSubType(), "dds");
    const int32_t d3dx[] = {0, 1, 3, 4};
    // Codes 0 to 3 map to D3DX file formats 0, 1, 3 and 4, so the number 2 is skipped.
    for (int i = 0; i < 4; i++) EXPECT_EQ(D3D9Types::AsD3DXImageFileFormat(ImageFileFormat::Code(i)), d3dx[i]);
    EXPECT_DEATH(D3D9Types::AsD3DXImageFileFormat(ImageFileFormat::InvalidImageFileFormat), "unsupported ImageFileFormat");
}

TEST(D3D9ConversionsTest, MultiSamplePoolAndUsage) {
    const int32_t samples[] = {0, 2, 4, 4};
    // Quality levels 0 to 3 give 0, 2, 4 and 4 samples, so the top two levels share the same
    // sample count.
    for (int q = 0; q < 4; q++) EXPECT_EQ(D3D9Types::AsD3D9MultiSampleType(q), samples[q]);
    // With the same second argument, usages 0 and 1 swap pools 1 and 0, and usage 2 gives pool 2.
    EXPECT_EQ(Direct3D9::D3D9Util::AsD3D9Pool(0, 1), 1);
    EXPECT_EQ(Direct3D9::D3D9Util::AsD3D9Pool(1, 1), 0);
    EXPECT_EQ(Direct3D9::D3D9Util::AsD3D9Pool(2, 1), 2);
    EXPECT_EQ(Direct3D9::D3D9Util::AsD3D9Usage(0, 1), 0x8u);
    // The flags for usage 1 are the flags of usage 2 (0x200) plus those of usage 0 (0x8).
    EXPECT_EQ(Direct3D9::D3D9Util::AsD3D9Usage(1, 1), 0x208u);
    EXPECT_EQ(Direct3D9::D3D9Util::AsD3D9Usage(2, 1), 0x200u);
    EXPECT_DEATH(D3D9Types::AsD3D9MultiSampleType(4), "unsupported AntiAliasQuality");
    // Usage 3 is outside the accepted range and aborts.
    EXPECT_DEATH(Direct3D9::D3D9Util::AsD3D9Pool(3, 0), "invalid usage parameter");
}

TEST(DisplayModeTest, EqualityAspectAndAntiAliasNames) {
    // The two modes differ only in letterbox offset and in the full-screen and windowed flags.
    DisplayMode a, b;
    b.SetLetterboxOffsetX(40.0f);
    b.SetFullscreen(true);
    b.SetWindowedAllowed(false);
    EXPECT_TRUE(a == b);  // offsets and flags do not count
    // The aspect ratio is width over height: 1280 / 1024 = 1.25, and the default mode gives 4:3 as
    // a float.
    EXPECT_EQ(DisplayMode(0, 0, 1280, 1024, PixelFormat::X8R8G8B8).GetAspectRatio(), 1.25f);
    EXPECT_EQ(a.GetAspectRatio(), 1.3333334f);
    // The window position does count toward equality: an x of 10 is enough to make two modes
    // unequal.
    EXPECT_FALSE(a == DisplayMode(10, 0, 1024, 768, PixelFormat::X8R8G8B8));
    // Quality names are case sensitive and map to codes 0 to 3; "medium" and code 4 both abort.
    EXPECT_EQ(CoreGraphics::AntiAliasQuality::FromString("Medium"), 2);
    EXPECT_EQ(CoreGraphics::AntiAliasQuality::ToString(3), "High");
    EXPECT_DEATH(CoreGraphics::AntiAliasQuality::FromString("medium"), "Invalid antialias quality string 'medium'!");
    EXPECT_DEATH(CoreGraphics::AntiAliasQuality::ToString(4), "Invalid antialias quality code!");
}

// Position Float3 (12 bytes), colour Float4 (16) and texcoord Float2 (8) add up to 36 bytes, at
// offsets 0, 12 and 28.
TEST(VertexLayoutTest, SizesOffsetsAndSignatures) {
    Array<VertexComponent> ui;
    ui.Append(VertexComponent(VertexComponent::Position, 0, VertexComponent::Float3));
    ui.Append(VertexComponent(VertexComponent::Color, 0, VertexComponent::Float4));
    ui.Append(VertexComponent(VertexComponent::TexCoord, 0, VertexComponent::Float2));
    RefPtr<CoreGraphics::VertexLayout> layout = CoreGraphics::VertexLayout::Create();
    layout->Setup(ui);
    EXPECT_EQ(layout->GetVertexByteSize(), 36);
    const auto& declaration = layout->GetVertexDeclaration();
    // The declaration holds one entry more than there are components: the last is the Direct3D end
    // entry, with stream 0xFF and type 17.
    ASSERT_EQ(declaration.size(), 4u);
    EXPECT_EQ(declaration[0].offset, 0);
    EXPECT_EQ(declaration[1].offset, 12);
    EXPECT_EQ(declaration[2].offset, 28);
    EXPECT_EQ(declaration[1].usage, 10);  // colour
    EXPECT_EQ(declaration[2].type, 1);    // float2
    EXPECT_EQ(declaration[3].stream, 0xFF);
    EXPECT_EQ(declaration[3].type, 17);
    // The signature chains, in order, each component's short semantic name, its index and its
    // format name.
    EXPECT_EQ(Base::VertexLayoutBase::BuildSignature(ui), "pos0Float3clr0Float4tex0Float2");

    // Stream 1 starts its own offsets; the byte size counts every component.
    Array<VertexComponent> split = ui;
    // A Float3 normal (12 bytes) and a Short2N texcoord (4 bytes) on stream 1 bring the total to
    // 36 + 16 = 52, while their offsets restart at 0 and 12.
    split.Append(VertexComponent(VertexComponent::Normal, 0, VertexComponent::Float3, 1));
    split.Append(VertexComponent(VertexComponent::TexCoord, 1, VertexComponent::Short2N, 1));
    layout->Setup(split);
    EXPECT_EQ(layout->GetVertexByteSize(), 52);
    EXPECT_EQ(layout->GetVertexDeclaration()[3].offset, 0);
    EXPECT_EQ(layout->GetVertexDeclaration()[4].offset, 12);

    // Expected byte size for each format code from 0 to 14, in enum order.
    const int32_t sizes[] = {4, 8, 12, 16, 4, 4, 8, 4, 4, 8, 4, 2, 4, 6, 8};
    for (int f = 0; f < 15; f++)
        EXPECT_EQ(VertexComponent(VertexComponent::Position, 0, VertexComponent::Format(f)).GetByteSize(), sizes[f]);

    Array<VertexComponent> half;
    half.Append(VertexComponent(VertexComponent::Position, 0, VertexComponent::Float16_2));
    // Float16_2 has a byte size but no Direct3D declaration type, so Setup aborts.
    EXPECT_DEATH(CoreGraphics::VertexLayout::Create()->Setup(half), "AsDirect3DVertexDeclarationType\\(\\): invalid input parameter!");
}

TEST(KeyTest, NamesAndCodes) {
    // Key names are also case sensitive, but an unknown name returns InvalidKey instead of
    // aborting.
    EXPECT_EQ(Input::Key::FromString("Escape"), Input::Key::Escape);
    EXPECT_EQ(Input::Key::FromString("escape"), Input::Key::InvalidKey);
    EXPECT_EQ(Input::Key::ToString(Input::Key::Code(135)), "Z");
    EXPECT_EQ(Input::Key::FromString("LaunchApp2"), Input::Key::Code(99));
    // The table has 136 names for codes 0 to 135, so 136 is the first code that ToString rejects.
    EXPECT_EQ(Input::Key::GetNameTable().Size(), 136);
    EXPECT_DEATH(Input::Key::ToString(Input::Key::Code(136)), "Invalid key code!");
}

// Each row pairs a Windows virtual-key number with the key code it should translate to; the last
// three virtual keys in the table all map to 137.
TEST(KeyTest, TranslatesWindowsVirtualKeys) {
    const struct {
        int32_t vk;
        int32_t key;
    } cases[] = {{8, 0},    {9, 1},    {13, 3},   {16, 4},   {20, 8},   {27, 9},   {32, 14},  {36, 18},
                 {37, 19},  {38, 21},  {39, 20},  {40, 22},  {41, 23},  {47, 29},  {48, 100}, {57, 109},
                 {65, 110}, {90, 135}, {91, 30},  {93, 32},  {95, 33},  {96, 34},  {105, 43}, {106, 44},
                 {107, 45}, {108, 47}, {109, 46}, {110, 48}, {111, 49}, {112, 50}, {135, 73}, {144, 74},
                 {145, 75}, {160, 76}, {165, 81}, {166, 82}, {183, 99}, {10, 137}, {94, 137}, {184, 137}};
    // The virtual-key number goes into the failure message so a failing row can be found.
    for (const auto& c : cases) EXPECT_EQ(Win32::Win32DisplayDevice::TranslateKeyCode(c.vk), c.key) << "vk " << c.vk;
}

}  // namespace
