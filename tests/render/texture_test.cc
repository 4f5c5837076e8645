// Textures from image files made by ImageMagick: sizes padded to powers of two, masks
// beside the file, gray variants, DDS formats, images told apart by content, and damaged
// files that end with the loader's error instead of a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/display/imagecodec.h"
#include "render/device/grayscaletexture.h"
#include "render/device/streamtextureloader.h"
#include "render/device/texture.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Resources::Resource;

class TextureTest : public RenderTest::NullDisplayTest {
protected:
    // Draws a picture below the temporary "root".
    void Picture(const std::string& name, const std::string& arguments) {
        // The ASSERT in this void helper returns only from the helper. The calling test continues,
        // and its later checks then fail on the missing file.
        ASSERT_TRUE(RenderTest::Convert(arguments, temp.File(name)));
    }
    // Loads a texture synchronously through the stream texture loader.
    RefPtr<CoreGraphics::Texture> Load(const std::string& name) {
        // Loading runs synchronously. The texture is returned even when loading fails, so callers
        // check GetState before reading pixels.
        RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
        texture->SetResourceId(("root:" + name).c_str());
        texture->SetLoader(CoreGraphics::StreamTextureLoader::Create());
        texture->Load();
        return texture;
    }
    // The BGRA texel at (x, y).
    static const uint8_t* Texel(const RefPtr<CoreGraphics::Texture>& t, int32_t x, int32_t y) {
        // Texels are four bytes in B, G, R, A order, and rows are GetWidth texels wide, which is
        // the padded width. For example, (299, 199) in a 512-wide texture is at (199 × 512 + 299)
        // × 4 = 408748.
        return &t->GetPixels()[(size_t(y) * size_t(t->GetWidth()) + size_t(x)) * 4];
    }
};

TEST_F(TextureTest, JpegSidesRoundUpWithTheImageTopLeft) {
    // A 300×200 picture pads to 512×256, the next powers of two. The picture sits at the top left,
    // and the added area is all zero.
    Picture("a.jpg", "-size 300x200 xc:#0000ff -quality 95");
    RefPtr<CoreGraphics::Texture> t = Load("a.jpg");
    ASSERT_EQ(t->GetState(), Resource::Loaded);
    EXPECT_EQ(t->GetWidth(), 512);
    EXPECT_EQ(t->GetHeight(), 256);
    EXPECT_EQ(t->GetNumMipLevels(), 1);
    EXPECT_EQ(t->GetPixelFormat(), CoreGraphics::PixelFormat::A8R8G8B8);
    // Byte 0 is blue. JPEG may shift the blue a little below 255.
    EXPECT_GT(Texel(t, 299, 199)[0], 240);  // blue, opaque
    EXPECT_EQ(Texel(t, 299, 199)[3], 255);
    // Column 300 is the first column of padding to the right, and row 200 is the first row of
    // padding below.
    for (int i = 0; i < 4; i++) EXPECT_EQ(Texel(t, 300, 10)[i], 0) << i;  // transparent black
    for (int i = 0; i < 4; i++) EXPECT_EQ(Texel(t, 10, 200)[i], 0) << i;
}

TEST_F(TextureTest, CmykJpegsOfPrintToolsDecodeToTheirColours) {
    // ImageMagick saves CMYK as print tools do: Adobe's marker, YCCK, inverted inks.
    struct Case { const char* colour; uint8_t b, g, r; } cases[] = {
        {"#ff0000", 0, 0, 255}, {"#00ff00", 0, 255, 0}, {"#2040c0", 192, 64, 32}, {"#000000", 0, 0, 0},
        {"#ffffff", 255, 255, 255}};
    for (const Case& c : cases) {
        // colour + 1 skips the '#', so "#ff0000" gives the file cmykff0000.jpg.
        const std::string name = std::string("cmyk") + (c.colour + 1) + ".jpg";
        Picture(name, std::string("-size 16x16 xc:") + c.colour + " -colorspace CMYK -quality 100");
        RefPtr<CoreGraphics::Texture> t = Load(name);
        ASSERT_EQ(t->GetState(), Resource::Loaded) << c.colour;
        const uint8_t* texel = Texel(t, 8, 8);
        // A tolerance of 6 allows for JPEG and CMYK conversion loss. The expected bytes are in B,
        // G, R order.
        EXPECT_NEAR(texel[0], c.b, 6) << c.colour;
        EXPECT_NEAR(texel[1], c.g, 6) << c.colour;
        EXPECT_NEAR(texel[2], c.r, 6) << c.colour;
        EXPECT_EQ(texel[3], 255) << c.colour;
    }
}

TEST_F(TextureTest, MaskBesideTheFileGivesTheAlpha) {
    // A grey gradient mask of the same size.
    Picture("m/full.jpg", "-size 64x64 xc:#ff8000");
    // The mask is the .png with the same base name as the .jpg. The gradient runs from black at
    // the top to white at the bottom, so row 0 is nearly transparent and row 63 is nearly opaque.
    Picture("m/full.png", "-size 64x64 gradient:black-white -colorspace Gray -depth 8");
    RefPtr<CoreGraphics::Texture> t = Load("m/full.jpg");
    EXPECT_LT(Texel(t, 5, 0)[3], 10);
    EXPECT_GT(Texel(t, 5, 63)[3], 245);
    // Byte 2 is red, which is 0xff in #ff8000. The mask changes only the alpha.
    EXPECT_GT(Texel(t, 5, 63)[2], 240);  // colour bytes stay those of the image

    // Without a mask the alpha is 255 everywhere.
    Picture("m/plain.jpg", "-size 64x64 xc:#ff8000");
    EXPECT_EQ(Texel(Load("m/plain.jpg"), 10, 10)[3], 255);

    // A smaller mask changes only the texels it covers; a larger one is clipped.
    Picture("m/small.jpg", "-size 64x64 xc:white");
    // The 16×8 black mask covers columns 0 to 15 and rows 0 to 7. So (15, 7) is its last covered
    // texel, and one step right or down is outside it.
    Picture("m/small.png", "-size 16x8 xc:black -colorspace Gray");
    t = Load("m/small.jpg");
    EXPECT_EQ(Texel(t, 15, 7)[3], 0);
    EXPECT_EQ(Texel(t, 16, 7)[3], 255);
    EXPECT_EQ(Texel(t, 15, 8)[3], 255);
    Picture("m/big.jpg", "-size 16x16 xc:white");
    // Only the 16×16 top-left part of the 300×300 mask is used.
    Picture("m/big.png", "-size 300x300 xc:black -colorspace Gray");
    EXPECT_EQ(Texel(Load("m/big.jpg"), 15, 15)[3], 0);

    // An RGB or palette mask: its decoded row width indexes it, its first channel counts.
    Picture("m/rgb.jpg", "-size 32x32 xc:white");
    // Colour type 2 forces an RGB PNG. The first channel of #808080 is 128 and becomes the alpha.
    Picture("m/rgb.png", "-size 32x32 xc:#808080 -define png:color-type=2");
    EXPECT_NEAR(Texel(Load("m/rgb.jpg"), 31, 31)[3], 128, 2);
    Picture("m/pal.jpg", "-size 32x32 xc:white");
    // The palette mask is #c0c0c0 (192) on columns 0 to 15 and #404040 (64) on the rest. The
    // checks at columns 0 and 31 each read one side.
    Picture("m/pal.png", "-size 32x32 xc:#404040 -fill '#c0c0c0' -draw \"rectangle 0,0 15,31\" -type Palette");
    t = Load("m/pal.jpg");
    EXPECT_NEAR(Texel(t, 0, 0)[3], 192, 2);
    EXPECT_NEAR(Texel(t, 31, 0)[3], 64, 2);
}

TEST_F(TextureTest, MasksWorkInsideMountedArchives) {
    Picture("pack/lamp.jpg", "-size 32x32 xc:white");
    Picture("pack/lamp.png", "-size 32x32 xc:black -fill white -draw \"rectangle 0,0 15,31\" -colorspace Gray");
    // Zips the pack folder and deletes it, so the picture and its mask can only come from the
    // archive.
    const std::string command = "cd '" + temp.Path().string() + "' && zip -qr pack.zip pack && rm -r pack";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Mounting makes root:pack resolve inside pack.zip. The mask is then found beside the picture
    // within the archive.
    ASSERT_TRUE(ioServer->MountArchive(IO::URI("root:pack")));
    RefPtr<CoreGraphics::Texture> t = Load("pack/lamp.jpg");
    ASSERT_EQ(t->GetState(), Resource::Loaded);
    EXPECT_EQ(Texel(t, 0, 0)[3], 255);
    // The mask is white on its left half and black on its right.
    EXPECT_EQ(Texel(t, 31, 0)[3], 0);
    ioServer->UnmountArchive(IO::URI("root:pack"));
}

TEST_F(TextureTest, PngKeepsItsOwnAlpha) {
    // The background is transparent and the left half is red, so the alpha comes from the PNG
    // itself.
    Picture("leaf.png", "-size 32x32 xc:none -fill '#ff0000' -draw \"rectangle 0,0 15,31\"");
    RefPtr<CoreGraphics::Texture> t = Load("leaf.png");
    EXPECT_EQ(Texel(t, 0, 0)[3], 255);
    EXPECT_EQ(Texel(t, 31, 0)[3], 0);
}

TEST_F(TextureTest, ImagesAreToldApartByContent) {
    Picture("png_bytes.png", "-size 8x8 xc:#00ff00");
    // The file now holds PNG bytes under a .jpg name.
    std::filesystem::rename(temp.File("png_bytes.png"), temp.File("named.jpg"));
    RefPtr<CoreGraphics::Texture> t = Load("named.jpg");
    ASSERT_EQ(t->GetState(), Resource::Loaded);
    // Byte 1 is green, so the picture decoded as the PNG it is.
    EXPECT_EQ(Texel(t, 3, 3)[1], 255);
}

TEST_F(TextureTest, GrayVariantsByResourceId) {
    Picture("g/fruit.jpg", "-size 2x1 xc:#ff0000 -fill '#0000ff' -draw \"point 1,0\" -quality 100");
    RefPtr<CoreGraphics::GrayScaleTexture> t = CoreGraphics::GrayScaleTexture::Create();
    // The id has no extension and ends in _grayscale. The loader reads g/fruit.jpg, as the
    // FileNameOf checks below show.
    t->SetResourceId("root:g/fruit_grayscale");
    t->SetLoader(CoreGraphics::StreamTextureLoader::Create());
    ASSERT_EQ(t->Load(), Resource::Loaded);
    // The first texel was red in the picture. Equal blue and red bytes show it turned gray.
    const uint8_t* red = &t->GetPixels()[0];
    EXPECT_EQ(red[0], red[2]);
    EXPECT_NEAR(red[0], 76, 3);  // JPEG keeps the colours nearly
    // The exact weights on exact texels.
    uint8_t texels[] = {0, 0, 255, 200, 255, 0, 0, 7, 0, 255, 0, 9};
    Direct3D9::D3D9StreamGrayTextureLoader::ConvertToGray(texels, 3);
    // Pure red gives 76, pure blue gives 28 and pure green gives 150. The alpha byte, 200, is
    // kept.
    EXPECT_EQ(texels[0], 76);
    EXPECT_EQ(texels[3], 200);
    EXPECT_EQ(texels[4], 28);
    EXPECT_EQ(texels[8], 150);
    // An id ending in _grayscale names the .jpg without that ending. An id that already has an
    // extension passes through unchanged.
    EXPECT_EQ(Direct3D9::D3D9StreamGrayTextureLoader::FileNameOf("textures:x/y_grayscale"), "textures:x/y.jpg");
    EXPECT_EQ(Direct3D9::D3D9StreamGrayTextureLoader::FileNameOf("textures:x/y.png"), "textures:x/y.png");
}

TEST_F(TextureTest, DdsFormats) {
    const char* kinds[] = {"dxt1", "dxt5", "none"};
    for (const char* kind : kinds) {
        const std::string name = std::string("d/") + kind + ".dds";
        // A 20×12 DDS whose columns 0 to 9 are red and whose rest is transparent. It is written
        // with three mipmaps in each compression.
        Picture(name, std::string("-size 20x12 xc:none -fill '#ff0000' -draw \"rectangle 0,0 9,11\" "
                                  "-define dds:mipmaps=3 -define dds:compression=") + kind);
        RefPtr<CoreGraphics::Texture> t = Load(name);
        ASSERT_EQ(t->GetState(), Resource::Loaded) << kind;
        // 20×12 pads to 32×16. Only one mip level is kept, whatever the file holds.
        EXPECT_EQ(t->GetWidth(), 32);
        EXPECT_EQ(t->GetHeight(), 16);
        EXPECT_EQ(t->GetNumMipLevels(), 1);
        EXPECT_EQ(t->GetPixelFormat(), CoreGraphics::PixelFormat::A8R8G8B8);
        EXPECT_GT(Texel(t, 2, 2)[2], 240) << kind;
        EXPECT_EQ(Texel(t, 2, 2)[3], 255) << kind;
        if (std::string(kind) != "dxt1") {  // ImageMagick's DXT1 has no alpha
            // Column 15 lies outside the red rectangle but inside the picture.
            EXPECT_EQ(Texel(t, 15, 2)[3], 0) << kind;
        }
    }
    // A cube map is a valid file that gives no image.
    std::string cube(128 + 6 * 64, '\0');
    // Writes v as four little-endian bytes at offset at.
    auto put = [&cube](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) cube[at + i] = char(v >> (8 * i));
    };
    cube.replace(0, 4, "DDS ");
    put(4, 124);
    put(12, 4);
    put(16, 4);
    put(80, 0x40);
    put(88, 32);
    put(92, 0xFF0000);
    put(96, 0xFF00);
    put(100, 0xFF);
    put(112, 0x200 | 0xFC00);
    TestSupport::WriteBytes(temp.File("d/cube.dds"), cube);
    RefPtr<CoreGraphics::Texture> t = Load("d/cube.dds");
    EXPECT_EQ(t->GetState(), Resource::Loaded);
    // The load succeeds but yields no pixels.
    EXPECT_TRUE(t->GetPixels().empty());
}

TEST_F(TextureTest, DamagedImagesEndWithTheLoadersError) {
    Picture("x/good.jpg", "-size 64x64 plasma:fractal -quality 90");
    Picture("x/good.png", "-size 64x64 plasma:fractal");
    Picture("x/good.dds", "-size 64x64 xc:red -define dds:compression=dxt5");
    // 8193 is one texel wider than 8192.
    Picture("x/huge.png", "-size 8193x1 xc:red");
    const std::string jpg = TestSupport::ReadBytes(temp.File("x/good.jpg"));
    const std::string png = TestSupport::ReadBytes(temp.File("x/good.png"));
    const std::string dds = TestSupport::ReadBytes(temp.File("x/good.dds"));
    // Keeps the first third of the JPEG, half of the PNG, 140 bytes of the DDS and the first 20
    // bytes of the PNG.
    TestSupport::WriteBytes(temp.File("x/cut.jpg"), jpg.substr(0, jpg.size() / 3));
    TestSupport::WriteBytes(temp.File("x/cut.png"), png.substr(0, png.size() / 2));
    TestSupport::WriteBytes(temp.File("x/cut.dds"), dds.substr(0, 140));
    TestSupport::WriteBytes(temp.File("x/head.png"), png.substr(0, 20));
    TestSupport::WriteBytes(temp.File("x/text.jpg"), "not a picture at all");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"x/cut.jpg", "D3DXCreateTextureFromFileInMemory\\(\\) failed for file 'root:x/cut.jpg'"},
        {"x/cut.png", "D3DXCreateTextureFromFileInMemory\\(\\) failed for file 'root:x/cut.png'"},
        {"x/cut.dds", "D3DXCreateTextureFromFileInMemory\\(\\) failed for file 'root:x/cut.dds'"},
        {"x/head.png", "failed to obtain image info from file 'root:x/head.png'"},
        {"x/text.jpg", "failed to obtain image info from file 'root:x/text.jpg'"},
        {"x/huge.png", "failed to obtain image info from file 'root:x/huge.png'"},
    };
    // Each damaged file must end the process with its loader's message, not a crash.
    for (const auto& c : cases) EXPECT_DEATH(Load(c.file), c.message) << c.file;
    // A file that is not there is a failed load, not an error.
    EXPECT_EQ(Load("x/none.jpg")->GetState(), Resource::Failed);
}

TEST(ImageCodecTest, DxtBlocksAndEncodersRoundTrip) {
    // One DXT1 block: colour 0 pure red, colour 1 pure blue, every texel index 1 (blue).
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55};
    uint8_t bgra[4 * 4 * 4];
    // One 8-byte block decodes a 4×4 picture. The first texel's bytes are blue 255 and red 0.
    ASSERT_TRUE(Platform::DecodeDxt(Platform::ImageSourceFormat::Dxt1, block, sizeof(block), 4, 4, bgra));
    EXPECT_EQ(bgra[0], 255);
    EXPECT_EQ(bgra[2], 0);
    // The same eight bytes are too few for a DXT5 block, which takes 16.
    EXPECT_FALSE(Platform::DecodeDxt(Platform::ImageSourceFormat::Dxt5, block, sizeof(block), 4, 4, bgra));

    // Four BGRA texels with alphas 255, 128, 255 and 0. The last one checks that a fully
    // transparent texel keeps its colour bytes.
    const uint8_t pixels[] = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 255, 100, 110, 120, 0};
    for (Platform::ImageFileKind kind : {Platform::ImageFileKind::Png, Platform::ImageFileKind::Dds}) {
        std::vector<uint8_t> file;
        // Each encoder's file must decode back to exactly the same bytes.
        ASSERT_TRUE(Platform::EncodeImage(kind, 2, 2, pixels, file));
        Platform::DecodedImage image;
        std::string error;
        ASSERT_TRUE(Platform::DecodeImage(file.data(), file.size(), image, error)) << error;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 16), image.bgra);
    }
}

}  // namespace
