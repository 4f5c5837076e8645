// A bitmap font: a ".fnt" text file that lists, per character, a rectangle on one page
// texture (".dds") and two spacing numbers. Decodes UTF-8 texts, wraps and aligns them
// inside a text box, lays them out into one textured quad per character and measures
// them. Created by the font server (drawing) and the font manager (measuring).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/math/scalar.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "io/textreader.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resource.h"
#include "uirender/uivertexstream.h"

/// One laid-out character: clip-space corners and texture coordinates in the order
/// top-left, bottom-left, bottom-right, top-right, and its colour.
struct GlyphQuad {
    float4 corners[4];
    float2 uv[4];
    float4 colour;
};

class Font : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Font)

public:
    struct Glyph {
        float left, top, right, bottom;
        int32_t offset;
        int32_t advance;
    };

    Font();

    void SetFilePath(const String& path) { filePath_ = path; }
    const String& GetFilePath() const { return filePath_; }
    /// Reads the file; a missing file gives a font without glyphs. Always true.
    bool LoadFromFile();
    void ParseFontFile(IO::TextReader& reader);
    /// Handles one line of a font file (`lineNumber` counts from 1, for warnings).
    void ParseLine(const String& line, int32_t lineNumber);
    void CreatePageTexture();
    void Unload();

    /// Lays the text out into quads; `position` (x, y, depth) ends as the block's aligned
    /// origin x and the pen's last y. Empty while the page texture is not loaded.
    Array<GlyphQuad> LayoutText(float4& position, const float2& boxSize, const float4& colour, const String& text,
                                int32_t alignment, float angle) const;
    /// Left, top, width and height of the area the wrapped text covers.
    float4 GetTextExtent(float x, float y, float boxWidth, float boxHeight, int32_t alignment,
                         const String& text) const;
    /// Writes the quads as vertices with the page texture and the normal particle shader.
    int32_t BuildGlyphQuads(UIVertexStream& stream, const Array<GlyphQuad>& quads, const matrix44& transform) const;
    /// Lays the text out and writes its vertices in one pass: the vertices LayoutText and
    /// BuildGlyphQuads give, without the quads in between. With `keep`, the quads are also
    /// laid into it (its storage reused) for drawing the same layout again. Answers the
    /// number of vertices written.
    int32_t WriteText(UIVertexStream& stream, float4& position, const float2& boxSize, const float4& colour,
                      const String& text, int32_t alignment, float angle, const matrix44& transform,
                      Array<GlyphQuad>* keep = nullptr) const;

    // Text helpers. `end` bounds every read: a sequence cut by the end, or a lead byte
    // whose continuation bytes are missing, is one byte that decodes as '?'.
    static uint16_t DecodeUtf8Char(const char* text, const char* end);
    static int32_t Utf8CharLength(const char* text, const char* end);
    /// With the font server's auto slicing on, a blank after every character.
    static std::string SliceText(const std::string& text);
    /// The same into `out`, whose storage is reused.
    static void SliceText(const char* text, const char* end, std::string& out);
    void WrapText(float& x, float& y, float boxWidth, float boxHeight, int32_t alignment, float angle,
                  std::string& text) const;
    float MeasureLines(const char* text, const char* end, bool allLines, float angle) const;
    static int32_t CountWords(const char* text, const char* end, bool allLines);

    /// The glyph of the character at `text` ('?' when it has none); null when neither.
    const Glyph* FindGlyph(const char* text, const char* end) const;
    float GetLineHeight() const { return lineHeight_; }
    int32_t GetLineStep() const { return ClampToInt(lineHeight_ * scale_ * lineSpacing_); }
    const String& GetPageTextureName() const { return pageTextureName_; }
    const RefPtr<Resources::ManagedTexture>& GetPageTexture() const { return pageTexture_; }
    int32_t GetNumGlyphs() const { return glyphs_.Size(); }
    float GetPageWidth() const { return pageWidth_; }
    float GetPageHeight() const { return pageHeight_; }

private:
    float StepFactor() const { return scale_ * advanceScale_; }
    bool PageLoaded() const;
    const Glyph* LookupGlyph(int32_t code) const;
    /// Wraps and aligns the text and hands each glyph's corners to `sink`: the one layout
    /// behind LayoutText and WriteText. False, with nothing handed over, while the page
    /// texture is not loaded.
    template <class Sink>
    bool LayOut(float4& position, const float2& boxSize, const String& source, int32_t alignment, float angle,
                Sink& sink) const;

    SortedMap<int32_t, Glyph> glyphs_;
    float lineHeight_;
    float scale_;
    float advanceScale_;
    float letterSpacing_;
    float lineSpacing_;
    float pageWidth_;
    float pageHeight_;
    RefPtr<Resources::ManagedTexture> pageTexture_;
    String pageTextureName_;
    String filePath_;
    // Codes below 256 look their glyph up in a dense table ('?' standing in), with the
    // sums the layout needs and the texture coordinates for one page size. Remade after
    // the glyphs change (the widths) or the page size changes (the coordinates).
    struct DenseGlyph {
        const Glyph* glyph;
        float inkWidth, inkHeight;  // the glyph's rectangle on the page
        float width;    // ink width, offset, advance and letter spacing: what a line measures
        float advance;  // ink width, advance and letter spacing: the pen's step before scaling
        float offsetStep, advanceStep;  // offset and advance scaled: the pen's steps
        float u0, v0, u1, v1;
    };
    static constexpr int32_t DenseCodes = 256;
    /// The entry of the character at `text` (before `end`) and its length in bytes; a
    /// character beyond the table is looked up into `other`, which is then returned.
    const DenseGlyph& GlyphAt(const char* text, const char* end, int32_t& length, DenseGlyph& other) const;
    /// The same once the table is built (no test for changed glyphs): for inner loops.
    const DenseGlyph& DenseAt(const char* text, const char* end, int32_t& length, DenseGlyph& other) const;
    DenseGlyph MakeDenseGlyph(const Glyph* glyph, float pageW, float pageH) const;
    void BuildDenseGlyphs() const;
    void SetDenseTexCoords(float pageW, float pageH) const;

    mutable DenseGlyph dense_[DenseCodes] = {};
    mutable bool denseDirty_ = true;
    mutable float densePageW_ = 0.0f, densePageH_ = 0.0f;
};

VANTRIS_REGISTER_CLASS(Font);
