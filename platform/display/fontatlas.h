// The font layer of the debug text renderer: a system font found through fontconfig,
// rasterised by FreeType into one texture atlas (white texels whose alpha is the glyph's
// coverage) with each glyph's place and metrics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct GlyphMetrics {
    int32_t x = 0;  // place in the atlas
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bearingX = 0;  // from the pen to the bitmap's left edge
    int32_t bearingY = 0;  // from the baseline up to the bitmap's top edge
    int32_t advance = 0;
};

class FontAtlas {
public:
    /// Rasterises code points `first` to `last` of the best match of the face (e.g.
    /// "Arial", bold) at a pixel height; false and `error` when no font can be used.
    bool Build(const char* face, bool bold, int32_t pixelHeight, uint32_t first, uint32_t last, std::string& error);
    bool HasGlyph(uint32_t code) const { return code >= first_ && code - first_ < glyphs_.size(); }
    const GlyphMetrics& Glyph(uint32_t code) const { return glyphs_[code - first_]; }
    int32_t GetAscent() const { return ascent_; }
    int32_t GetLineHeight() const { return lineHeight_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    const std::vector<uint8_t>& GetPixels() const { return bgra_; }

private:
    uint32_t first_ = 0;
    std::vector<GlyphMetrics> glyphs_;
    int32_t ascent_ = 0;
    int32_t lineHeight_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> bgra_;
};

}  // namespace Platform
