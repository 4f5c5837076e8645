/*
 * Turns an image stream into the pixels of a D3D9Texture resource. LoadTexture maps the stream,
 * reads the image info, and decodes texture images into a BGRA buffer with power-of-two sides. It
 * then overlays alpha from a PNG mask beside the file when one exists. AlphaFileName names the
 * mask, and ApplyAlphaFromPng reads it through the IO server and clips it to the texture. Failures
 * to read the info or decode go to Error with the loader's message.
 */
#include "render/device/d3d9streamtextureloader.h"

#include <cstring>
#include <vector>

#include "foundation/core/debug.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "platform/display/imagecodec.h"
#include "render/device/d3d9texture.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9StreamTextureLoader, "D9TL", Resources::StreamResourceLoader)

namespace Direct3D9 {

int32_t D3D9StreamTextureLoader::PowerOfTwo(int32_t value) { return Platform::PowerOfTwo(value); }

String D3D9StreamTextureLoader::AlphaFileName(const String& name) {
    std::string text = name.AsCharPtr();
    // Every occurrence of the last extension is removed, not only the one at the end: "tex/a.jpg"
    // gives "tex/a.png" and "a.jpg.jpg" gives "a.png". A name without a dot just gets ".png"
    // added.
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
        const std::string extension = text.substr(dot);
        for (size_t at = text.find(extension); at != std::string::npos; at = text.find(extension))
            text.erase(at, extension.size());
    }
    text += ".png";
    IO::AssignRegistry* assigns = IO::AssignRegistry::Instance();
    return assigns ? assigns->ResolveAssignsInString(text.c_str()) : String(text.c_str());
}

bool D3D9StreamTextureLoader::ApplyAlphaFromPng(uint8_t* bgra, int32_t width, int32_t height,
                                                const String& maskLocation) {
    // Read through the IO server, so masks inside mounted archives work as well.
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI(maskLocation));
    stream->SetAccessMode(IO::Stream::ReadAccess);
    if (!stream->Open()) return false;
    const size_t size = size_t(stream->GetSize());
    std::vector<uint8_t> bytes(size);
    // The whole file is read at once, and a short read fails. An empty file reaches the decoder
    // with no bytes.
    if (size > 0 && size_t(stream->Read(bytes.data(), IO::Stream::Size(size))) != size) {
        stream->Close();
        return false;
    }
    stream->Close();
    Platform::DecodedMask mask;
    std::string error;
    if (!Platform::DecodePngMask(bytes.data(), bytes.size(), mask, error)) {
        Print("Alpha mask '%s' not used: %s\n", maskLocation.AsCharPtr(), error.c_str());
        return false;
    }
    // A mask larger than the texture is clipped to it; each mask pixel's first channel is
    // the alpha (a grey mask has only that one).
    const int32_t w = mask.width < width ? mask.width : width;
    const int32_t h = mask.height < height ? mask.height : height;
    // For example, a 64x32 mask on a 128x128 texture sets alpha only in the top-left 64x32 texels;
    // the rest keep the decoded alpha. The channel stride means an RGB mask supplies its red
    // channel.
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* row = mask.pixels.data() + size_t(y) * mask.rowBytes;
        uint8_t* texels = bgra + size_t(y) * size_t(width) * 4;
        for (int32_t x = 0; x < w; x++) texels[size_t(x) * 4 + 3] = row[size_t(x) * size_t(mask.channels)];
    }
    return true;
}

bool D3D9StreamTextureLoader::SetupResourceFromStream(const RefPtr<IO::Stream>& stream) {
    return LoadTexture(stream, resource_->GetResourceId(), false);
}

bool D3D9StreamTextureLoader::LoadTexture(const RefPtr<IO::Stream>& stream, const String& name, bool grayLoader) {
    stream->SetAccessMode(IO::Stream::ReadAccess);
    if (!stream->Open()) return false;
    const size_t size = size_t(stream->GetSize());
    // The stream is mapped whole. An empty stream maps nothing and prints "empty file".
    const void* data = size > 0 ? stream->Map() : nullptr;
    Platform::ImageInfo info;
    std::string error;
    if (!data || !Platform::ReadImageInfo(data, size, info, error)) {
        Print("%s: %s\n", name.AsCharPtr(), data ? error.c_str() : "empty file");
        if (grayLoader)
            Error("D3D9StreamGrayTextureLoader: failed to obtain image info from file '%s'! Directx error: %s ",
                  name.AsCharPtr(), "D3DXERR_INVALIDDATA");
        Error("D3D9StreamTextureLoader: failed to obtain image info from file '%s'!", name.AsCharPtr());
    }
    // Only images of the texture kind are decoded. For any other kind, nothing is set on the
    // resource, yet the stream is unmapped and closed and true is returned.
    if (info.kind == Platform::ImageKind::Texture) {
        const String alphaName = AlphaFileName(name);
        // A PNG texture would be its own mask and lose its alpha to its red channel.
        IO::AssignRegistry* assigns = IO::AssignRegistry::Instance();
        // Both names have assigns resolved so they compare. For example, "a.png" yields the mask
        // "a.png", its own file, so no mask is used.
        const bool ownFile = alphaName == (assigns ? assigns->ResolveAssignsInString(name) : name);
        const bool alphaExists = !ownFile && IO::IoServer::Instance()->FileExists(IO::URI(alphaName));
        Platform::DecodedImage image;
        if (!Platform::DecodeImage(data, size, image, error, true)) {
            Print("%s: %s\n", name.AsCharPtr(), error.c_str());
            if (grayLoader)
                Error("D3D9StreamGrayTextureLoader: D3DXCreateTextureFromFileInMemory() failed for file '%s'! "
                      "Directx error: %s ",
                      name.AsCharPtr(), "D3DXERR_INVALIDDATA");
            Error("D3D9StreamTextureLoader: D3DXCreateTextureFromFileInMemory() failed for file '%s'!", name.AsCharPtr());
        }
        // Sides rounded up to powers of two: the image sits unscaled in the top-left corner,
        // the rest is transparent black.
        const int32_t width = image.bufferWidth, height = image.bufferHeight;
        std::vector<uint8_t> texels = std::move(image.bgra);
        // The result is ignored: an unreadable mask leaves the decoded alpha in place.
        if (alphaExists) ApplyAlphaFromPng(texels.data(), width, height, alphaName);
        // For example, a 100x60 image arrives as a 128x64 buffer, which the texture takes over by
        // move.
        static_cast<D3D9Texture*>(resource_.Get())->SetupFromPixels(width, height, std::move(texels));
    }
    stream->Unmap();
    stream->Close();
    return true;
}

}  // namespace Direct3D9
