/*
 * Builds a glyph atlas for one font and one range of code points. fontconfig picks the font file
 * and FreeType renders each character into a coverage bitmap. The bitmaps are packed left to right
 * in rows of a 512-pixel-wide BGRA image whose height is rounded up to a power of two. Each
 * GlyphMetrics records where its glyph sits and how to place it, indexed by code point minus
 * first.
 */
#include "platform/display/fontatlas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Platform {

namespace {

// The file of the best installed match of the face.
std::string FindFontFile(const char* face, bool bold) {
    std::string path;
    // Returns an empty path when fontconfig cannot start, the name does not parse, or no match
    // carries a file.
    if (!FcInit()) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
    if (!pattern) return path;
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    // file points into match, so it is copied into path before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

bool FontAtlas::Build(const char* face, bool bold, int32_t pixelHeight, uint32_t first, uint32_t last,
                      std::string& error) {
    const std::string file = FindFontFile(face, bold);
    if (file.empty()) {
        error = std::string("no font matches '") + face + "'";
        return false;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType could not start";
        return false;
    }
    FT_Face ftFace;
    if (FT_New_Face(library, file.c_str(), 0, &ftFace) || FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(pixelHeight))) {
        FT_Done_FreeType(library);
        error = "cannot use the font file " + file;
        return false;
    }
    first_ = first;
    glyphs_.assign(last - first + 1, GlyphMetrics());
    // FreeType size metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels.
    ascent_ = int32_t(ftFace->size->metrics.ascender >> 6);
    lineHeight_ = int32_t(ftFace->size->metrics.height >> 6);
    // Glyphs side by side in rows of a 512-wide atlas, one pixel apart.
    width_ = 512;
    // Row height is the pixel height plus 2. For example, 16 puts rows at y = 1, 19, 37, and so
    // on.
    const int32_t cell = pixelHeight + 2;
    int32_t penX = 1, penY = 1;
    struct Bitmap {
        std::vector<uint8_t> coverage;
        int32_t width, height;
    };
    std::vector<Bitmap> bitmaps(glyphs_.size());
    for (uint32_t code = first; code <= last; code++) {
        GlyphMetrics& g = glyphs_[code - first];
        // A character that fails to render keeps zeroed metrics and takes no space in the atlas.
        if (FT_Load_Char(ftFace, code, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = ftFace->glyph;
        g.advance = int32_t(slot->advance.x >> 6);
        g.bearingX = slot->bitmap_left;
        g.bearingY = slot->bitmap_top;
        g.width = int32_t(slot->bitmap.width);
        g.height = int32_t(slot->bitmap.rows);
        // Starts a new row when the glyph plus its one-pixel gap would reach past the right edge.
        if (penX + g.width + 1 > width_) {
            penX = 1;
            penY += cell;
        }
        g.x = penX;
        g.y = penY;
        penX += g.width + 1;
        Bitmap& b = bitmaps[code - first];
        b.width = g.width;
        b.height = g.height;
        for (int32_t row = 0; row < g.height; row++) {
            // pitch can exceed the width, so rows are copied one at a time into a tightly packed
            // buffer.
            const uint8_t* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
            b.coverage.insert(b.coverage.end(), src, src + g.width);
        }
    }
    // The height is the smallest power of two that holds the last row. For example, penY 37 plus
    // cell 18 gives 55, which rounds up to 64.
    int32_t h = 1;
    while (h < penY + cell) h <<= 1;
    height_ = h;
    bgra_.assign(size_t(width_) * size_t(height_) * 4, 0);
    for (size_t i = 0; i < glyphs_.size(); i++) {
        const GlyphMetrics& g = glyphs_[i];
        for (int32_t row = 0; row < g.height; row++) {
            for (int32_t col = 0; col < g.width; col++) {
                uint8_t* p = &bgra_[(size_t(g.y + row) * size_t(width_) + size_t(g.x + col)) * 4];
                // Colour is white and coverage goes to alpha, so the glyph takes whatever colour
                // it is drawn with.
                p[0] = p[1] = p[2] = 255;
                p[3] = bitmaps[i].coverage[size_t(row) * size_t(g.width) + size_t(col)];
            }
        }
    }
    FT_Done_Face(ftFace);
    FT_Done_FreeType(library);
    return true;
}

}  // namespace Platform
