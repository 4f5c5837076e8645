// Image files in memory: PNG (libpng), JPEG (libjpeg-turbo) and DDS (our decoder for
// DXT1/3/5 and uncompressed), told apart by content, never by name; and the encoders
// the screenshots use (BMP and DDS ours, PNG through libpng, JPEG through libjpeg-turbo).
// Every decoder checks sizes against the data and refuses images over 8192 × 8192.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class ImageContainer { Unknown, Png, Jpeg, Dds };
enum class ImageKind { Texture, CubeTexture, VolumeTexture };
/// The source pixel layout, as far as the loader cares.
enum class ImageSourceFormat { Rgb, Rgba, Grey, Dxt1, Dxt3, Dxt5 };

struct ImageInfo {
    ImageContainer container = ImageContainer::Unknown;
    ImageKind kind = ImageKind::Texture;
    ImageSourceFormat format = ImageSourceFormat::Rgba;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t mipLevels = 1;
};

/// Decoded pixels: BGRA bytes, rows top first, `bufferWidth` × 4 bytes a row. The buffer
/// is the image's size, or its sides rounded up to powers of two with the image in the
/// top-left corner and the rest transparent black.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bufferWidth = 0;
    int32_t bufferHeight = 0;
    std::vector<uint8_t> bgra;
};

/// An 8-bit mask decoded as a grey PNG would be: rows of `rowBytes` bytes, `channels`
/// bytes a pixel (palette and low-depth grey expanded, 16-bit stripped).
struct DecodedMask {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 1;
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;
};

constexpr int32_t kMaxImageSide = 8192;

ImageContainer SniffImage(const void* data, size_t size);
/// Reads the header; false and `error` for damaged or unknown data.
bool ReadImageInfo(const void* data, size_t size, ImageInfo& info, std::string& error);
/// Decodes the first image (mip level 0, first face) into BGRA, into a buffer padded to
/// powers of two when asked (decoded in place, no second copy).
bool DecodeImage(const void* data, size_t size, DecodedImage& image, std::string& error, bool padToPowerOfTwo = false);
/// The smallest power of two not below the value.
int32_t PowerOfTwo(int32_t value);
/// Decodes a PNG mask.
bool DecodePngMask(const void* data, size_t size, DecodedMask& mask, std::string& error);

/// Decodes DXT blocks (format Dxt1, Dxt3 or Dxt5) of a width × height image into BGRA;
/// `size` must hold every block.
bool DecodeDxt(ImageSourceFormat format, const uint8_t* blocks, size_t size, int32_t width, int32_t height,
               uint8_t* bgra);

enum class ImageFileKind { Bmp = 0, Jpg = 1, Png = 2, Dds = 3 };
/// Encodes BGRA pixels (rows top first); alpha is kept by PNG and DDS.
bool EncodeImage(ImageFileKind kind, int32_t width, int32_t height, const uint8_t* bgra, std::vector<uint8_t>& out);

}  // namespace Platform
