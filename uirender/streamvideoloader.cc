/*
 * Sets up the texture of a video type from its size file: the first two text lines give frame
 * width and height, each is rounded up to a power of two, and the texture is filled with zeroed
 * four-byte pixels.
 */
#include "uirender/streamvideoloader.h"

#include <vector>

#include "foundation/core/debug.h"
#include "io/textreader.h"
#include "render/device/d3d9texture.h"
#include "uirender/video.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9StreamVideoLoader, "DSVL", Resources::StreamResourceLoader)
VANTRIS_IMPLEMENT_CLASS(CoreGraphics::StreamVideoLoader, "STVL", Direct3D9::D3D9StreamVideoLoader)

namespace Direct3D9 {

// Tries 1, 2, 4 and so on up to 2048: 300 gives 512, 512 stays 512, and 3000 passes every step and
// comes back unchanged.
int32_t D3D9StreamVideoLoader::TextureSide(int32_t side) {
    if (side <= 0) return 1;
    for (int32_t i = 0; i <= 11; i++)
        if ((1 << i) >= side) return 1 << i;
    return side;
}

bool D3D9StreamVideoLoader::SetupResourceFromStream(const RefPtr<IO::Stream>& stream) {
    stream->SetAccessMode(IO::Stream::ReadAccess);
    const String file = stream->GetURI().AsString();
    // The sizes read 512 until the lines are parsed, so a size file that cannot be opened leaves
    // them at 512.
    width_ = height_ = 512;
    RefPtr<IO::TextReader> reader = IO::TextReader::Create();
    reader->SetStream(stream);
    if (!reader->Open()) {
        Warning("Video texture: size file '%s' cannot be read\n", file.AsCharPtr());
        return false;
    }
    width_ = reader->ReadLine().AsInt();
    height_ = reader->ReadLine().AsInt();
    reader->Close();
    // The limit is checked on the sizes as written, before rounding them up.
    if (width_ > Video::MaxFrameSide || height_ > Video::MaxFrameSide) {
        Warning("Video texture: size file '%s' asks for %d x %d, more than %d x %d\n", file.AsCharPtr(), width_,
                height_, Video::MaxFrameSide, Video::MaxFrameSide);
        return false;
    }
    width_ = TextureSide(width_);
    height_ = TextureSide(height_);
    // Four zero bytes per texel: 300 x 200 frames give a 512 x 256 texture of 524288 bytes.
    std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4, 0);
    static_cast<D3D9Texture*>(resource_.Get())->SetupFromPixels(width_, height_, std::move(pixels));
    return true;
}

}  // namespace Direct3D9
