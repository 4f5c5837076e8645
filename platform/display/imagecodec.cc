/*
 * Decodes PNG, JPEG and DDS bytes held in memory into a top-first BGRA buffer, reads their headers
 * without decoding pixels, and encodes BGRA pixels as BMP, DDS, PNG or JPEG. SniffImage picks the
 * container from the leading bytes, and both ReadImageInfo and DecodeImage dispatch on its result
 * to the per-format helpers in the anonymous namespace. The BGRA decoders check sides with SizeOk
 * before allocating, then size and zero the target through PrepareBuffer and write rows found by
 * RowOf, so a padded buffer keeps the picture in its top-left corner. libpng and libjpeg report
 * failures by long jumps back to a setjmp point in the calling function, which frees the library
 * state and fills error.
 */
#include "platform/display/imagecodec.h"

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

// Little-endian 32-bit read, byte by byte, so it works for any host byte order and alignment; DDS
// fields and FourCC codes are compared through it.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Size gate shared by every format: zero or negative sides fail, as does either side over
// kMaxImageSide, so 8192 × 1 passes and 8193 × 1 fails. The int64_t parameters let unsigned 32-bit
// header sides be compared without wrapping negative.
bool SizeOk(int64_t width, int64_t height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "image has no pixels";
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        error = "image larger than 8192 x 8192";
        return false;
    }
    return true;
}

// Sizes the image's buffer (padded or exact) and clears it.
void PrepareBuffer(DecodedImage& image, int32_t width, int32_t height, bool pad) {
    image.width = width;
    image.height = height;
    // With pad, each side rounds up through PowerOfTwo: 300 × 200 becomes 512 × 256, a buffer of
    // 512 × 256 × 4 = 524288 bytes. assign fills it with zero, so the margin stays transparent
    // black.
    image.bufferWidth = pad ? PowerOfTwo(width) : width;
    image.bufferHeight = pad ? PowerOfTwo(height) : height;
    image.bgra.assign(size_t(image.bufferWidth) * size_t(image.bufferHeight) * 4, 0);
}

// Steps by bufferWidth rather than width, so rows land in the right place in a padded buffer; y
// must be below bufferHeight.
uint8_t* RowOf(DecodedImage& image, int32_t y) { return image.bgra.data() + size_t(y) * size_t(image.bufferWidth) * 4; }

// ---- PNG -------------------------------------------------------------------------------

struct PngSource {
    // Input bytes for PngRead. position starts at 8 because DecodePng checks the signature itself
    // before libpng starts.
    const uint8_t* data;
    size_t size;
    size_t position;
    // Filled by PngError so the setjmp branch can report libpng's own text.
    char message[256];
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The test compares the remaining bytes with count, so it cannot overflow while position stays
    // within size; png_error long-jumps and does not return.
    if (source->size - source->position < count) png_error(png, "PNG data truncated");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void PngError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Copied through "%s" so a '%' in libpng's text is not read as a format, and cut to fit the
    // buffer.
    if (source) std::snprintf(source->message, sizeof(source->message), "%s", message);
    // Returns to the caller's setjmp; the handler must not return into libpng.
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop decoding.
void PngWarning(png_structp, png_const_charp) {}

// Decodes a PNG with the given colour handling. `forMask`: the transformations of a mask
// (expand palette, low grey and tRNS, strip 16 bits); otherwise everything becomes BGRA.
bool DecodePng(const uint8_t* data, size_t size, bool forMask, DecodedImage* image, DecodedMask* mask,
               std::string& error, bool pad = false) {
    // The signature is checked here, so png_set_sig_bytes(8) below can tell libpng the first 8
    // bytes are already consumed.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    PngSource source{data, size, 8, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
    if (!png) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start";
        return false;
    }
    std::vector<png_bytep> rows;
    // Every png_error after this point, whether from PngRead, the library or the row-size check
    // below, lands here with the read struct still alive.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = source.message[0] ? source.message : "damaged PNG data";
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // Refuses bad sizes before any pixel memory is allocated.
    if (!SizeOk(width, height, error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Palette, grey below 8 bits and a tRNS chunk are all expanded to 8-bit samples (tRNS becoming
    // a real alpha channel), for masks and images alike.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
    if (bitDepth == 16) png_set_strip_16(png);
    // Image path only: grey becomes RGB, red and blue swap to BGR, and an opaque 0xFF alpha is
    // added when none exists, so every row is 4 bytes a pixel.
    if (!forMask) {
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Lets png_read_image run every pass of an interlaced file into the same rows.
    png_set_interlace_handling(png);
    // Makes rowBytes and channels below reflect the transformations requested above.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const int channels = png_get_channels(png, info);
    // Guards the BGRA buffer: any layout other than 4 bytes a pixel would overrun rows sized for
    // width × 4.
    if (!forMask && rowBytes != size_t(width) * 4) png_error(png, "unexpected PNG row size");
    rows.resize(height);
    if (forMask) {
        // Mask rows are packed at rowBytes with no padding; a width-10 grey+alpha mask gives
        // channels 2 and rowBytes 20.
        mask->pixels.resize(rowBytes * height);
        for (png_uint_32 y = 0; y < height; y++) rows[y] = mask->pixels.data() + size_t(y) * rowBytes;
    } else {
        PrepareBuffer(*image, int32_t(width), int32_t(height), pad);
        for (png_uint_32 y = 0; y < height; y++) rows[y] = RowOf(*image, int32_t(y));
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The mask's size fields are set only after the pixels are read successfully.
    if (forMask) {
        mask->width = int32_t(width);
        mask->height = int32_t(height);
        mask->channels = channels;
        mask->rowBytes = rowBytes;
    }
    return true;
}

bool PngInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    // IHDR sits right after the signature: length, "IHDR", width, height, depth, type.
    if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "PNG header damaged";
        return false;
    }
    auto be = [](const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; };
    // Masked to 31 bits so the int32_t cast stays non-negative; a zero side still fails in SizeOk.
    info.width = int32_t(be(data + 16) & 0x7FFFFFFF);
    info.height = int32_t(be(data + 20) & 0x7FFFFFFF);
    const uint8_t colourType = data[25];
    // Colour types with the value-4 bit set carry alpha (grey+alpha and RGBA); type 0 is plain
    // grey; the rest, RGB and palette, count as Rgb.
    info.format = colourType & 4 ? ImageSourceFormat::Rgba : colourType == 0 ? ImageSourceFormat::Grey : ImageSourceFormat::Rgb;
    return SizeOk(info.width, info.height, error);
}

// ---- JPEG ------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg holds a pointer to it, and JpegExit and JpegWarning cast
    // that pointer back to the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set by JpegWarning when data ends early; DecodeJpeg checks it only after decoding finishes.
    bool truncated;
};

void JpegExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    // Formats the message while cinfo is still intact, before the jump tears down the call.
    cinfo->err->format_message(cinfo, e->message);
    longjmp(e->jump, 1);
}

// Warnings are silent, but data that ends early is damage, not a picture.
void JpegWarning(j_common_ptr cinfo, int level) {
    // A negative level is a warning rather than trace output; libjpeg carries on after a premature
    // end, so this flag is the only record of it.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
}

// Converts a row of CMYK pixels to BGRA in place. Files with Adobe's marker (Photoshop
// and the tools that follow it) store the inks inverted: 255 is no ink.
void CmykRowToBgra(uint8_t* row, int32_t width, bool inverted) {
    for (int32_t x = 0; x < width; x++) {
        uint8_t* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        // Non-inverted values are ink amounts, so they are flipped first, letting one formula
        // serve both forms.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Here each value is the light left by its ink: red = (1 - C)(1 - K), likewise.
        p[0] = uint8_t((y * k + 127) / 255);
        // The +127 rounds to nearest: no ink at all (c = 255, k = 255 here) gives (65025 + 127) /
        // 255 = 255, and full black (k = 0) gives 0 on every channel.
        p[1] = uint8_t((m * k + 127) / 255);
        p[2] = uint8_t((c * k + 127) / 255);
        p[3] = 255;
    }
}

// With info set, only the header is read and image is never touched; otherwise the whole image is
// decoded into image.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* image, ImageInfo* info, std::string& error,
                bool pad = false) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = JpegExit;
    jerr.manager.emit_message = JpegWarning;
    jerr.message[0] = 0;
    jerr.truncated = false;
    // Every JpegExit after this point lands here, including errors raised inside the scanline
    // loop.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = jerr.message[0] ? jerr.message : "damaged JPEG data";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // TRUE makes a stream with no image an error, which long-jumps to the branch above.
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeOk(cinfo.image_width, cinfo.image_height, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (info) {
        info->width = int32_t(cinfo.image_width);
        info->height = int32_t(cinfo.image_height);
        // Only the component count is examined, so a four-component CMYK file reports Rgb.
        info->format = cinfo.num_components == 1 ? ImageSourceFormat::Grey : ImageSourceFormat::Rgb;
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // Print tools save CMYK (or YCCK, which the library turns into CMYK): four bytes a
    // pixel too, so the row is decoded in place and converted to BGRA there.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // JCS_EXT_BGRA, a libjpeg-turbo extension, writes 4 bytes a pixel in the buffer's own order,
    // matching the 4-byte CMYK rows.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    PrepareBuffer(*image, int32_t(cinfo.output_width), int32_t(cinfo.output_height), pad);
    // output_scanline advances by one per read, so each row lands at its own RowOf position.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = RowOf(*image, int32_t(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
        // The Adobe marker selects the inverted form in CmykRowToBgra.
        if (cmyk) CmykRowToBgra(row, int32_t(cinfo.output_width), cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Data that ended early still produced rows; the pixels stay in image, but the call reports
    // failure.
    if (jerr.truncated) {
        error = "JPEG data truncated";
        return false;
    }
    return true;
}

// ---- DDS -------------------------------------------------------------------------------

constexpr uint32_t kFourCCFlag = 0x4;
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kCubeMap = 0x200;
constexpr uint32_t kVolume = 0x200000;

// Fields copied from the header; masks are red, green, blue and alpha in that order, as DecodeDds
// uses them.
struct DdsHeader {
    uint32_t height, width, depth, mipCount, pfFlags, fourCC, bitCount, masks[4], caps2;
};

bool ParseDds(const uint8_t* data, size_t size, DdsHeader& h, ImageInfo& info, std::string& error) {
    // 128 bytes are the four-byte magic plus a header whose own size field must read 124; every
    // offset below counts from the file start.
    if (size < 128 || std::memcmp(data, "DDS ", 4) != 0 || ReadU32(data + 4) != 124) {
        error = "DDS header damaged";
        return false;
    }
    h.height = ReadU32(data + 12);
    h.width = ReadU32(data + 16);
    h.depth = ReadU32(data + 24);
    h.mipCount = ReadU32(data + 28);
    h.pfFlags = ReadU32(data + 80);
    h.fourCC = ReadU32(data + 84);
    h.bitCount = ReadU32(data + 88);
    for (int i = 0; i < 4; i++) h.masks[i] = ReadU32(data + 92 + 4 * i);
    h.caps2 = ReadU32(data + 112);
    if (!SizeOk(h.width, h.height, error)) return false;
    info.width = int32_t(h.width);
    info.height = int32_t(h.height);
    // Zero depth or mip count is reported as one.
    info.depth = h.depth > 0 ? int32_t(h.depth) : 1;
    info.mipLevels = h.mipCount > 0 ? int32_t(h.mipCount) : 1;
    // A header with both cube and volume bits is reported as a cube.
    info.kind = h.caps2 & kCubeMap ? ImageKind::CubeTexture : h.caps2 & kVolume ? ImageKind::VolumeTexture : ImageKind::Texture;
    if (h.pfFlags & kFourCCFlag) {
        // FourCC codes are compared as little-endian words read from the same four letters; DXT2
        // decodes as Dxt3 and DXT4 as Dxt5.
        if (h.fourCC == ReadU32(reinterpret_cast<const uint8_t*>("DXT1"))) info.format = ImageSourceFormat::Dxt1;
        else if (h.fourCC == ReadU32(reinterpret_cast<const uint8_t*>("DXT3")) ||
                 h.fourCC == ReadU32(reinterpret_cast<const uint8_t*>("DXT2"))) info.format = ImageSourceFormat::Dxt3;
        else if (h.fourCC == ReadU32(reinterpret_cast<const uint8_t*>("DXT5")) ||
                 h.fourCC == ReadU32(reinterpret_cast<const uint8_t*>("DXT4"))) info.format = ImageSourceFormat::Dxt5;
        else {
            error = "unsupported DDS pixel format";
            return false;
        }
    } else {
        // Only whole pixels of 1 to 4 bytes are accepted, since DecodeDds copies bytesPerPixel
        // bytes into a 32-bit word.
        if (h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32) {
            error = "unsupported DDS bit count";
            return false;
        }
        info.format = h.pfFlags & kAlphaPixels ? ImageSourceFormat::Rgba : ImageSourceFormat::Rgb;
    }
    return true;
}

// Value of a channel under a bit mask, scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask gives 0; it also keeps the shift loop below from running forever.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    const uint32_t max = mask >> shift;
    // Mask 0xF800 gives shift 11 and max 31, so raw value 16 scales to 16 × 255 / 31 = 131. max is
    // the channel's top value only when the mask bits are contiguous.
    return uint8_t(((pixel & mask) >> shift) * 255u / max);
}

// Decodes only the first image: pixels start right after the header, and any further mips, faces
// or slices are ignored.
bool DecodeDds(const uint8_t* data, size_t size, DecodedImage& image, std::string& error) {
    DdsHeader h;
    ImageInfo info;
    if (!ParseDds(data, size, h, info, error)) return false;
    const uint8_t* pixels = data + 128;
    // ParseDds has already ensured size is at least 128, so this cannot underflow.
    const size_t available = size - 128;
    // Never padded here; DecodeImage pads DDS afterwards by copying.
    PrepareBuffer(image, info.width, info.height, false);
    if (info.format == ImageSourceFormat::Dxt1 || info.format == ImageSourceFormat::Dxt3 ||
        info.format == ImageSourceFormat::Dxt5) {
        // DecodeDxt writes rows at a stride of width pixels, which matches this unpadded buffer.
        if (!DecodeDxt(info.format, pixels, available, info.width, info.height, image.bgra.data())) {
            error = "DDS data truncated";
            return false;
        }
        return true;
    }
    const size_t bytesPerPixel = h.bitCount / 8;
    const size_t needed = bytesPerPixel * size_t(info.width) * size_t(info.height);
    if (available < needed) {
        error = "DDS data truncated";
        return false;
    }
    // Alpha comes from the mask only when both the flag and an alpha mask are present; otherwise
    // pixels are opaque.
    const bool hasAlpha = (h.pfFlags & kAlphaPixels) && h.masks[3];
    for (size_t i = 0, n = size_t(info.width) * size_t(info.height); i < n; i++) {
        uint32_t pixel = 0;
        // Fills the low bytes of pixel, so on a little-endian host the word matches the file's
        // byte order and a 24-bit pixel leaves its top byte zero.
        std::memcpy(&pixel, pixels + i * bytesPerPixel, bytesPerPixel);
        uint8_t* out = &image.bgra[i * 4];
        out[0] = Channel(pixel, h.masks[2]);
        out[1] = Channel(pixel, h.masks[1]);
        out[2] = Channel(pixel, h.masks[0]);
        out[3] = hasAlpha ? Channel(pixel, h.masks[3]) : 255;
    }
    return true;
}

// Expands 5-6-5 colour to 8 bits a channel in BGRA order: 0xF800 gives red 31 × 255 / 31 = 255,
// with green and blue 0.
void Colour565(uint16_t c, uint8_t out[4]) {
    out[2] = uint8_t(((c >> 11) & 31) * 255 / 31);
    out[1] = uint8_t(((c >> 5) & 63) * 255 / 63);
    out[0] = uint8_t((c & 31) * 255 / 31);
    out[3] = 255;
}

// ---- Encoders --------------------------------------------------------------------------

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Little-endian, low byte first, matching ReadU32.
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Writes 24-bit pixels, so alpha is dropped.
void EncodeBmp(int32_t width, int32_t height, const uint8_t* bgra, std::vector<uint8_t>& out) {
    // Rows are padded to 4 bytes: width 5 needs 15 bytes and rounds to 16, one zero byte of
    // padding.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(height);
    out.clear();
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 54 + imageBytes);
    PutU32(out, 0);
    // 54 bytes precede the pixels: the 14 bytes written so far plus the 40-byte info header that
    // starts with the next field.
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, uint32_t(width));
    PutU32(out, uint32_t(height));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, imageBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // A positive height in the header means bottom-up row order, hence the reversed loop.
    for (int32_t y = height - 1; y >= 0; y--) {  // bottom row first
        const uint8_t* row = bgra + size_t(y) * size_t(width) * 4;
        for (int32_t x = 0; x < width; x++) {
            out.push_back(row[x * 4]);
            out.push_back(row[x * 4 + 1]);
            out.push_back(row[x * 4 + 2]);
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; pad++) out.push_back(0);
    }
}

// Writes the 128-byte layout ParseDds reads back: pfFlags lands at offset 80, the masks at 92 to
// 107 and caps2, zero, at 112, so a written file decodes as a 32-bit Rgba texture.
void EncodeDds(int32_t width, int32_t height, const uint8_t* bgra, std::vector<uint8_t>& out) {
    out.clear();
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    PutU32(out, 124);
    PutU32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8);  // caps, height, width, pixel format, pitch
    PutU32(out, uint32_t(height));
    PutU32(out, uint32_t(width));
    PutU32(out, uint32_t(width) * 4);
    PutU32(out, 0);
    PutU32(out, 1);
    for (int i = 0; i < 11; i++) PutU32(out, 0);
    PutU32(out, 32);
    PutU32(out, 0x40 | kAlphaPixels);
    PutU32(out, 0);
    PutU32(out, 32);
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, 0x1000);
    for (int i = 0; i < 4; i++) PutU32(out, 0);
    // BGRA in memory matches the masks above when read as little-endian words, so pixels are
    // copied as they are.
    out.insert(out.end(), bgra, bgra + size_t(width) * size_t(height) * 4);
}

void PngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Appends each chunk libpng produces to the caller's vector.
    out->insert(out->end(), data, data + count);
}
void PngFlush(png_structp) {}

bool EncodePng(int32_t width, int32_t height, const uint8_t* bgra, std::vector<uint8_t>& out) {
    out.clear();
    PngSource unused{nullptr, 0, 0, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &unused, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A missing info struct and any later long jump share this cleanup; out may then hold part of
    // a file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Set before the rows are written, so each BGRA row is stored as RGBA.
    png_set_bgr(png);
    for (int32_t y = 0; y < height; y++)
        png_write_row(png, const_cast<png_bytep>(bgra + size_t(y) * size_t(width) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeJpeg(int32_t width, int32_t height, const uint8_t* bgra, std::vector<uint8_t>& out) {
    jpeg_compress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = JpegExit;
    // jpeg_mem_dest allocates and grows this buffer; it is released with free on both the success
    // and the error path.
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &bufferSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&cinfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bgra + size_t(cinfo.next_scanline) * size_t(width) * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied before the compressor and buffer are freed.
    out.assign(buffer, buffer + bufferSize);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return true;
}

}  // namespace

// Checks only leading magic bytes, PNG first; data too short for any signature is Unknown.
ImageContainer SniffImage(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (size >= 8 && png_sig_cmp(p, 0, 8) == 0) return ImageContainer::Png;
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return ImageContainer::Jpeg;
    if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0) return ImageContainer::Dds;
    return ImageContainer::Unknown;
}

bool ReadImageInfo(const void* data, size_t size, ImageInfo& info, std::string& error) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Reset first so fields from a previous call, such as depth or kind, never carry over.
    info = ImageInfo();
    info.container = SniffImage(data, size);
    switch (info.container) {
    case ImageContainer::Png: return PngInfo(p, size, info, error);
    // A null image with info set makes DecodeJpeg read only the header.
    case ImageContainer::Jpeg: return DecodeJpeg(p, size, nullptr, &info, error);
    case ImageContainer::Dds: {
        DdsHeader h;
        return ParseDds(p, size, h, info, error);
    }
    default:
        error = "unknown image format";
        return false;
    }
}

// Doubling from 1: 600 gives 1024, and zero or negative values give 1.
int32_t PowerOfTwo(int32_t value) {
    int32_t p = 1;
    while (p < value) p <<= 1;
    return p;
}

bool DecodeImage(const void* data, size_t size, DecodedImage& image, std::string& error, bool padToPowerOfTwo) {
    const auto* p = static_cast<const uint8_t*>(data);
    switch (SniffImage(data, size)) {
    case ImageContainer::Png: return DecodePng(p, size, false, &image, nullptr, error, padToPowerOfTwo);
    case ImageContainer::Jpeg: return DecodeJpeg(p, size, &image, nullptr, error, padToPowerOfTwo);
    case ImageContainer::Dds: {
        if (!DecodeDds(p, size, image, error)) return false;
        // DDS is decoded unpadded, so padding copies each row into a new zeroed buffer; an already
        // power-of-two image skips the copy.
        if (padToPowerOfTwo && (PowerOfTwo(image.width) != image.width || PowerOfTwo(image.height) != image.height)) {
            DecodedImage padded;
            PrepareBuffer(padded, image.width, image.height, true);
            for (int32_t y = 0; y < image.height; y++)
                std::memcpy(RowOf(padded, y), RowOf(image, y), size_t(image.width) * 4);
            image = std::move(padded);
        }
        return true;
    }
    default:
        error = "unknown image format";
        return false;
    }
}

bool DecodePngMask(const void* data, size_t size, DecodedMask& mask, std::string& error) {
    return DecodePng(static_cast<const uint8_t*>(data), size, true, nullptr, &mask, error);
}

bool DecodeDxt(ImageSourceFormat format, const uint8_t* blocks, size_t size, int32_t width, int32_t height,
               uint8_t* bgra) {
    // Partial blocks count as whole: width 10 needs (10 + 3) / 4 = 3 blocks across.
    const int32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const size_t blockBytes = format == ImageSourceFormat::Dxt1 ? 8 : 16;
    // Checks that every block is present before any is read.
    if (size < blockBytes * size_t(blocksX) * size_t(blocksY)) return false;
    for (int32_t by = 0; by < blocksY; by++) {
        for (int32_t bx = 0; bx < blocksX; bx++) {
            const uint8_t* block = blocks + (size_t(by) * size_t(blocksX) + size_t(bx)) * blockBytes;
            // DXT3 and DXT5 store 8 bytes of alpha first, then the colour block.
            const uint8_t* colourBlock = format == ImageSourceFormat::Dxt1 ? block : block + 8;
            const uint16_t c0 = uint16_t(colourBlock[0] | colourBlock[1] << 8);
            const uint16_t c1 = uint16_t(colourBlock[2] | colourBlock[3] << 8);
            uint8_t palette[4][4];
            Colour565(c0, palette[0]);
            Colour565(c1, palette[1]);
            // Four opaque colours, except for DXT1 blocks with c0 ≤ c1, which use three colours
            // and transparency.
            if (c0 > c1 || format != ImageSourceFormat::Dxt1) {
                for (int i = 0; i < 3; i++) {
                    palette[2][i] = uint8_t((2 * palette[0][i] + palette[1][i]) / 3);
                    palette[3][i] = uint8_t((palette[0][i] + 2 * palette[1][i]) / 3);
                }
                palette[2][3] = palette[3][3] = 255;
            } else {
                for (int i = 0; i < 3; i++) palette[2][i] = uint8_t((palette[0][i] + palette[1][i]) / 2);
                palette[2][3] = 255;
                // In DXT1's three-colour mode index 3 is transparent black.
                palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
            }
            uint8_t alphas[8] = {};
            uint64_t alphaBits = 0;
            if (format == ImageSourceFormat::Dxt5) {
                alphas[0] = block[0];
                alphas[1] = block[1];
                // Eight interpolated alphas when a0 > a1, else six plus fixed 0 and 255; a0 = 255,
                // a1 = 0 gives alphas[2] = 6 × 255 / 7 = 218.
                if (alphas[0] > alphas[1]) {
                    for (int i = 1; i < 7; i++) alphas[i + 1] = uint8_t(((7 - i) * alphas[0] + i * alphas[1]) / 7);
                } else {
                    for (int i = 1; i < 5; i++) alphas[i + 1] = uint8_t(((5 - i) * alphas[0] + i * alphas[1]) / 5);
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
                // 48 bits of 3-bit indices, one per texel, texel 0 in the lowest bits.
                for (int i = 0; i < 6; i++) alphaBits |= uint64_t(block[2 + i]) << (8 * i);
            }
            // 2 bits a texel, texel 0 in the lowest bits, rows of four.
            const uint32_t indices = ReadU32(colourBlock + 4);
            for (int py = 0; py < 4; py++) {
                const int32_t y = by * 4 + py;
                // Edge blocks of images whose sides are not multiples of 4 write only the texels
                // inside the image.
                if (y >= height) break;
                for (int px = 0; px < 4; px++) {
                    const int32_t x = bx * 4 + px;
                    if (x >= width) break;
                    const int texel = py * 4 + px;
                    uint8_t* out = bgra + (size_t(y) * size_t(width) + size_t(x)) * 4;
                    const uint8_t* colour = palette[(indices >> (2 * texel)) & 3];
                    out[0] = colour[0];
                    out[1] = colour[1];
                    out[2] = colour[2];
                    // DXT3 alpha is 4 bits a texel, two a byte, low nibble first, times 17 so 15
                    // becomes 255; texel 5 reads the high nibble of block[2].
                    if (format == ImageSourceFormat::Dxt1) out[3] = colour[3];
                    else if (format == ImageSourceFormat::Dxt3) out[3] = uint8_t(((block[texel / 2] >> (4 * (texel & 1))) & 15) * 17);
                    else out[3] = alphas[(alphaBits >> (3 * texel)) & 7];
                }
            }
        }
    }
    return true;
}

bool EncodeImage(ImageFileKind kind, int32_t width, int32_t height, const uint8_t* bgra, std::vector<uint8_t>& out) {
    // bgra must hold width × height × 4 bytes, rows top first.
    if (width <= 0 || height <= 0) return false;
    switch (kind) {
    case ImageFileKind::Bmp: EncodeBmp(width, height, bgra, out); return true;
    case ImageFileKind::Dds: EncodeDds(width, height, bgra, out); return true;
    case ImageFileKind::Png: return EncodePng(width, height, bgra, out);
    case ImageFileKind::Jpg: return EncodeJpeg(width, height, bgra, out);
    }
    // Reached only for values outside the enum's named kinds.
    return false;
}

}  // namespace Platform
