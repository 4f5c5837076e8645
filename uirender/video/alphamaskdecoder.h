// Decodes a video's per-frame alpha masks (8-bit greyscale PNGs) into the frame's alpha
// buffer. libpng's state and every buffer live in memory kept from one mask to the next,
// so a steady stream of masks allocates nothing; a mask of another size is scaled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuarvelVideo {

class AlphaMaskDecoder {
public:
    enum class Result { Failed, Exact, Scaled };

    /// Masks with a side above this are refused.
    static constexpr int32_t MaxMaskSide = 4096;

    /// Decodes the PNG of `size` bytes into `target` (width x height bytes). A mask of
    /// another size is scaled to it (nearest pixel). Anything else than an 8-bit grey
    /// PNG, or damaged data, fails and leaves `target` as it was; nothing is read past
    /// the end of the data.
    Result Decode(const uint8_t* data, size_t size, int32_t width, int32_t height, uint8_t* target);

private:
    void* Allocate(size_t size);
    void Release(void* block);
    bool Owns(const void* block) const;
    bool DecodeRows(const uint8_t* data, size_t size, int32_t& maskWidth, int32_t& maskHeight);

    // libpng's allocations of one mask, handed out in order and dropped together.
    std::vector<uint8_t> arena_;
    size_t arenaUsed_ = 0;
    size_t demand_ = 0;  // bytes asked for during the current mask
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t*> rows_;
};

}  // namespace QuarvelVideo
