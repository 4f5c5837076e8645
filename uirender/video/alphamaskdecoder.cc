/*
 * Decodes one 8-bit greyscale PNG mask from a packet in memory and copies it, or a nearest-pixel
 * scaled copy, into the caller's alpha buffer. Decode resets a bump arena, and DecodeRows then
 * runs libpng with every allocation routed through Allocate and Release. Afterwards the arena
 * grows to what that mask asked for, so later masks of the same kind are served from it. A libpng
 * error jumps back into DecodeRows through setjmp, which destroys the read structs and reports
 * failure. The pixel and row buffers are kept from call to call and only grow.
 */
#include "uirender/video/alphamaskdecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace QuarvelVideo {

namespace {

// Every arena block is rounded up to a multiple of this, so offsets within the arena stay
// multiples of 16.
constexpr size_t Alignment = 16;

// Read cursor over the packet: libpng pulls bytes through ReadPngBytes from data + offset.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compared with the bytes left rather than offset + count with size, so a huge count cannot
    // overflow; a short packet ends in png_error, which longjmps back to DecodeRows.
    if (count > source->size - source->offset) png_error(png, "mask ends inside the packet");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// Warnings are dropped, so a mask never prints anything.
void IgnorePngWarning(png_structp, png_const_charp) {}

/// A damaged mask only drops this frame's mask; nothing is printed.
[[noreturn]] void QuietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

// Only blocks inside the arena's current storage are owned; with an empty arena nothing is, so
// every block goes to free.
bool AlphaMaskDecoder::Owns(const void* block) const {
    const auto* p = static_cast<const uint8_t*>(block);
    return !arena_.empty() && p >= arena_.data() && p < arena_.data() + arena_.size();
}

void* AlphaMaskDecoder::Allocate(size_t size) {
    // Rounds up to a multiple of Alignment: 1 becomes 16, 16 stays 16 and 17 becomes 32. demand_
    // totals the rounded sizes whether or not the arena can serve them, so Decode can size the
    // arena for the next mask.
    const size_t rounded = (size + Alignment - 1) & ~(Alignment - 1);
    demand_ += rounded;
    // Written as a comparison with the free space so the sum cannot overflow; arenaUsed_ never
    // exceeds the arena's size.
    if (rounded <= arena_.size() - arenaUsed_) {
        void* block = arena_.data() + arenaUsed_;
        arenaUsed_ += rounded;
        return block;
    }
    // The first masks find the arena too small; it grows to their demand afterwards.
    return std::malloc(size);
}

// Arena blocks are not freed one by one; they are all dropped when Decode resets arenaUsed_. Only
// blocks from malloc are freed here.
void AlphaMaskDecoder::Release(void* block) {
    if (block && !Owns(block)) std::free(block);
}

// Runs libpng over the packet into pixels_, with one row pointer per mask row. Returns false for
// data without the 8-byte PNG signature, for a failed struct creation, for any libpng error, and
// for a mask that is not 1 to MaxMaskSide pixels per side, 8-bit greyscale, with exactly one byte
// per pixel.
bool AlphaMaskDecoder::DecodeRows(const uint8_t* data, size_t size, int32_t& maskWidth, int32_t& maskHeight) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    // The decoder itself is passed as the memory pointer so the allocation lambdas can reach
    // Allocate and Release; QuietPngError and IgnorePngWarning replace libpng's printing handlers.
    png_structp png = png_create_read_struct_2(
        PNG_LIBPNG_VER_STRING, nullptr, QuietPngError, IgnorePngWarning, this,
        [](png_structp p, png_alloc_size_t bytes) -> png_voidp {
            return static_cast<AlphaMaskDecoder*>(png_get_mem_ptr(p))->Allocate(bytes);
        },
        [](png_structp p, png_voidp block) { static_cast<AlphaMaskDecoder*>(png_get_mem_ptr(p))->Release(block); });
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size, 0};
    // Any png_error from here on returns to this point; destroying the structs frees their blocks
    // that came from malloc.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Together these checks make every row exactly w bytes, so the rows laid out below at w-byte
    // spacing match what png_read_image writes.
    if (w == 0 || h == 0 || w > png_uint_32(MaxMaskSide) || h > png_uint_32(MaxMaskSide) ||
        png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY ||
        png_get_rowbytes(png, info) != w) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    maskWidth = int32_t(w);
    maskHeight = int32_t(h);
    // Grows only for a larger mask than any before.
    if (pixels_.size() < size_t(w) * h) pixels_.resize(size_t(w) * h);
    // rows_ only grows as well; only its first h entries are set and read.
    if (rows_.size() < h) rows_.resize(h);
    for (png_uint_32 i = 0; i < h; i++) rows_[i] = pixels_.data() + size_t(i) * w;
    png_read_image(png, rows_.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

AlphaMaskDecoder::Result AlphaMaskDecoder::Decode(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                                  uint8_t* target) {
    // Resetting the arena drops every block of the previous mask at once; demand_ restarts so that
    // it measures this mask alone.
    arenaUsed_ = 0;
    demand_ = 0;
    int32_t maskWidth = 0, maskHeight = 0;
    const bool decoded = DecodeRows(data, size, maskWidth, maskHeight);
    // Grown even when decoding failed, so this attempt's allocations fit next time. Example: a
    // first mask that asks for 60000 bytes finds an empty arena, is served by malloc, and leaves a
    // 60000-byte arena for the next mask.
    if (demand_ > arena_.size()) arena_.resize(demand_);
    // Every failure returns here, before target is touched.
    if (!decoded || width <= 0 || height <= 0) return Result::Failed;
    if (maskWidth == width && maskHeight == height) {
        std::memcpy(target, pixels_.data(), size_t(width) * size_t(height));
        return Result::Exact;
    }
    for (int32_t y = 0; y < height; y++) {
        // Nearest-pixel scaling by integer division in 64 bits: output row y reads mask row y *
        // maskHeight / height. Example: a 100-row mask on a 300-row frame gives output row 250
        // mask row 83.
        const uint8_t* source = pixels_.data() + size_t(int64_t(y) * maskHeight / height) * size_t(maskWidth);
        uint8_t* out = target + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; x++) out[x] = source[int64_t(x) * maskWidth / width];
    }
    return Result::Scaled;
}

}  // namespace QuarvelVideo
