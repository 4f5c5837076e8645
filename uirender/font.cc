#include "uirender/font.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/core/debug.h"
#include "foundation/math/scalar.h"
#include "io/ioserver.h"
#include "render/device/texture.h"
#include "render/resources/resourcemanager.h"
#include "uirender/fontserver.h"
#include "uirender/magicserver.h"

VANTRIS_IMPLEMENT_CLASS(Font, "WFID", Core::RefCounted)

namespace {

constexpr float Pi = 3.14159265358979323846f;
constexpr int32_t QuestionMark = 63;

bool IsContinuation(const char* p, const char* end) { return p < end && (uint8_t(*p) & 0xC0) == 0x80; }

/// Length of the lead pattern, or 1 for a byte that starts no sequence.
int32_t PatternLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    if ((lead & 0xFC) == 0xF8) return 5;
    if ((lead & 0xFE) == 0xFC) return 6;
    return 1;
}

/// Whether the sequence at `text` is whole: every continuation byte present before `end`.
bool SequenceComplete(const char* text, const char* end, int32_t length) {
    if (end - text < length) return false;
    for (int32_t i = 1; i < length; i++)
        if (!IsContinuation(text + i, end)) return false;
    return true;
}

/// std::trunc without the library call: floats of 2^23 and more (and NaN) are whole
/// already; the sign is kept so -0.5 gives -0 as trunc does.
inline float Truncate(float v) {
    return std::fabs(v) < 8388608.0f ? std::copysign(float(int32_t(v)), v) : v;
}

/// Four floats at `out` (a float4, or two float2s side by side) in one 16-byte store where
/// the CPU has one: the quad is then copied into the array in 16-byte pieces, which would
/// otherwise wait for four separate small stores each (measured: a third of the layout).
template <class T>
inline void Store4(T* out, float a, float b, float c, float d) {
    static_assert(std::is_trivially_copyable_v<T>);
#if defined(__SSE2__)
    _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_setr_ps(a, b, c, d));
#else
    const float values[4] = {a, b, c, d};
    std::memcpy(out, values, sizeof(values));
#endif
}

}  // namespace

Font::Font()
    : lineHeight_(0.0f), scale_(1.0f), advanceScale_(1.0f), letterSpacing_(0.0f), lineSpacing_(1.0f),
      pageWidth_(-1.0f), pageHeight_(-1.0f) {}

// ---------------------------------------------------------------------------------------
// File

bool Font::LoadFromFile() {
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(IO::URI(filePath_));
    RefPtr<IO::TextReader> reader = IO::TextReader::Create();
    reader->SetStream(stream);
    ParseFontFile(*reader);
    return true;
}

void Font::ParseFontFile(IO::TextReader& reader) {
    if (!reader.Open()) {
        // The font is cached by name, so a content error shows once; its texts draw nothing.
        Warning("Font '%s' cannot be read: texts in this font draw nothing\n", filePath_.AsCharPtr());
        return;
    }
    int32_t lineNumber = 0;
    while (!reader.Eof()) {
        const String line = reader.ReadLine();
        lineNumber++;
        if (!line.IsEmpty()) ParseLine(line, lineNumber);
    }
    reader.Close();
}

void Font::ParseLine(const String& line, int32_t lineNumber) {
    const char* file = filePath_.AsCharPtr();
    if (line.FindStringIndex("Char") != -1) {
        const int32_t close = line.Length() >= 7 ? line.FindCharIndex('"', 6) : -1;
        if (close == -1) {
            Warning("Font '%s', line %d: glyph line without its closing quote, skipped\n", file, lineNumber);
            return;
        }
        const String glyphText = line.ExtractRange(6, close - 6);
        const String numbers = close + 2 <= line.Length() ? line.ExtractToEnd(close + 2) : String();
        Array<String> tokens = numbers.Tokenize(",", ' ');
        if (glyphText.IsEmpty() || tokens.Size() < 6) {
            Warning("Font '%s', line %d: glyph line without a character or six numbers, skipped\n", file,
                    lineNumber);
            return;
        }
        const char* g = glyphText.AsCharPtr();
        const int32_t code = DecodeUtf8Char(g, g + glyphText.Length());
        const float x = tokens[0].AsFloat(), y = tokens[1].AsFloat();
        const float w = tokens[2].AsFloat(), h = tokens[3].AsFloat();
        Glyph glyph{x, y, x + w, y + h, ClampToInt(tokens[4].AsFloat()), ClampToInt(tokens[5].AsFloat())};
        // A code defined twice keeps its first definition.
        if (!glyphs_.Contains(code)) glyphs_.Add(code, glyph);
        denseDirty_ = true;
        if (h > lineHeight_) lineHeight_ = h;
        return;
    }
    const bool bitmap = line.FindStringIndex("Bitmap") != -1;
    const bool width = !bitmap && line.FindStringIndex("width") != -1;
    const bool height = !bitmap && !width && line.FindStringIndex("height") != -1;
    if (!bitmap && !width && !height) return;
    if (line.FindCharIndex('=') == -1) {
        Warning("Font '%s', line %d: line without '=', skipped\n", file, lineNumber);
        return;
    }
    Array<String> tokens = line.Tokenize("=", ' ');
    if (tokens.Size() < 2) {
        Warning("Font '%s', line %d: line without a value, skipped\n", file, lineNumber);
        return;
    }
    if (bitmap) {
        String page = tokens.Back();
        const int32_t dot = page.FindCharIndex('.');
        int32_t lastDot = -1;
        for (int32_t i = dot; i != -1; i = page.FindCharIndex('.', i + 1)) lastDot = i;
        if (lastDot != -1) page = page.ExtractRange(0, lastDot);
        pageTextureName_ = "fnt:" + page + ".dds";
    } else if (width) {
        pageWidth_ = tokens[1].AsFloat();
    } else {
        pageHeight_ = tokens[1].AsFloat();
    }
}

void Font::CreatePageTexture() {
    if (Resources::ResourceManager::HasInstance() &&
        Resources::ResourceManager::Instance()->HasMapper(CoreGraphics::Texture::RTTI)) {
        RefPtr<Resources::ManagedResource> managed = Resources::ResourceManager::Instance()->CreateManagedResource(
            CoreGraphics::Texture::RTTI, pageTextureName_);
        pageTexture_ = static_cast<Resources::ManagedTexture*>(managed.Get());
    } else {
        pageTexture_ = Resources::ManagedTexture::Create();
        pageTexture_->SetResourceId(pageTextureName_);
        pageTexture_->SetClientCount(1);
    }
}

void Font::Unload() {
    if (pageTexture_ && Resources::ResourceManager::HasInstance() &&
        Resources::ResourceManager::Instance()->HasManagedResource(pageTexture_->GetResourceId()))
        Resources::ResourceManager::Instance()->DiscardManagedResource(pageTexture_.Get());
    pageTexture_ = nullptr;
    glyphs_.Clear();
    denseDirty_ = true;
}

bool Font::PageLoaded() const {
    return pageTexture_ && pageTexture_->GetState() == Resources::Resource::Loaded && pageTexture_->GetTexture();
}

// ---------------------------------------------------------------------------------------
// Text helpers

uint16_t Font::DecodeUtf8Char(const char* text, const char* end) {
    if (!text || text >= end || *text == 0) return 0;
    const uint8_t lead = uint8_t(text[0]);
    const int32_t length = PatternLength(lead);
    if (length == 1) return lead;
    if (!SequenceComplete(text, end, length)) return QuestionMark;
    if (length == 2) return uint16_t(((lead & 0x1F) << 6) | (uint8_t(text[1]) & 0x3F));
    if (length == 3)
        return uint16_t(((lead & 0x0F) << 12) | ((uint8_t(text[1]) & 0x3F) << 6) | (uint8_t(text[2]) & 0x3F));
    return QuestionMark;
}

int32_t Font::Utf8CharLength(const char* text, const char* end) {
    if (!text || text >= end) return 0;
    const int32_t length = PatternLength(uint8_t(*text));
    return length > 1 && !SequenceComplete(text, end, length) ? 1 : length;
}

std::string Font::SliceText(const std::string& text) {
    std::string sliced;
    SliceText(text.data(), text.data() + text.size(), sliced);
    return sliced;
}

void Font::SliceText(const char* text, const char* end, std::string& out) {
    if (!QuarvelText::FontServer::HasInstance() || !QuarvelText::FontServer::Instance()->GetAutoSlice()) {
        out.assign(text, size_t(end - text));
        return;
    }
    out.clear();
    for (const char* p = text; p < end;) {
        const int32_t n = Utf8CharLength(p, end);
        out.append(p, size_t(n));
        out.push_back(' ');
        p += n;
    }
}

const Font::Glyph* Font::LookupGlyph(int32_t code) const {
    int32_t index = glyphs_.FindIndex(code);
    if (index == -1) index = glyphs_.FindIndex(QuestionMark);
    return index == -1 ? nullptr : &glyphs_.ValueAtIndex(index);
}

Font::DenseGlyph Font::MakeDenseGlyph(const Glyph* g, float pageW, float pageH) const {
    DenseGlyph d{g, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (!g) return d;
    d.inkWidth = g->right - g->left;
    d.inkHeight = g->bottom - g->top;
    d.width = (g->right - g->left) + float(g->offset) + float(g->advance) + letterSpacing_;
    d.advance = (g->right - g->left) + float(g->advance) + letterSpacing_;
    d.offsetStep = float(g->offset) * StepFactor();
    d.advanceStep = d.advance * StepFactor();
    if (pageW > 0.0f && pageH > 0.0f) {
        d.u0 = g->left / pageW;
        d.v0 = g->top / pageH;
        d.u1 = g->right / pageW;
        d.v1 = g->bottom / pageH;
    }
    return d;
}

void Font::BuildDenseGlyphs() const {
    // A backquote draws as the apostrophe.
    for (int32_t c = 0; c < DenseCodes; c++)
        dense_[c] = MakeDenseGlyph(LookupGlyph(c == '`' ? '\'' : c), densePageW_, densePageH_);
    denseDirty_ = false;
}

void Font::SetDenseTexCoords(float pageW, float pageH) const {
    if (denseDirty_ || pageW != densePageW_ || pageH != densePageH_) {
        densePageW_ = pageW;
        densePageH_ = pageH;
        BuildDenseGlyphs();
    }
}

inline const Font::DenseGlyph& Font::GlyphAt(const char* text, const char* end, int32_t& length,
                                             DenseGlyph& other) const {
    if (denseDirty_) BuildDenseGlyphs();
    return DenseAt(text, end, length, other);
}

inline const Font::DenseGlyph& Font::DenseAt(const char* text, const char* end, int32_t& length,
                                             DenseGlyph& other) const {
    const uint8_t lead = uint8_t(*text);
    if (lead < 0x80) {
        length = 1;
        return dense_[lead];
    }
    // Two-byte sequences of the codes 128 to 255.
    if ((lead & 0xFE) == 0xC2 && IsContinuation(text + 1, end)) {
        length = 2;
        return dense_[((lead & 0x1F) << 6) | (uint8_t(text[1]) & 0x3F)];
    }
    length = Utf8CharLength(text, end);
    other = MakeDenseGlyph(LookupGlyph(DecodeUtf8Char(text, end)), densePageW_, densePageH_);
    return other;
}

const Font::Glyph* Font::FindGlyph(const char* text, const char* end) const {
    int32_t length;
    DenseGlyph other;
    return GlyphAt(text, end, length, other).glyph;
}

float Font::MeasureLines(const char* text, const char* end, bool allLines, float angle) const {
    DenseGlyph other;
    const float theta = angle * Pi / 180.0f;
    const float line = float(GetLineStep());
    float greatest = 0.0f, running = 0.0f;
    const char* p = text;
    bool first = true;
    while (true) {
        float width = 0.0f;
        while (p < end && *p != '\n') {
            int32_t length;
            const DenseGlyph& d = GlyphAt(p, end, length, other);
            if (d.glyph) width += d.width;
            p += length;
        }
        running += line;
        if (first && !allLines) return width * StepFactor() * std::cos(theta) + line * std::sin(theta);
        first = false;
        greatest = std::max(greatest, width);
        while (p < end && (*p == '\n' || *p == '\r')) p++;
        if (p >= end) break;
    }
    return greatest * StepFactor() * std::cos(theta) + running * std::sin(theta);
}

int32_t Font::CountWords(const char* text, const char* end, bool allLines) {
    int32_t words = 0;
    const char* p = text;
    while (true) {
        words++;
        while (p < end && *p != '\n' && *p != '\r') {
            if (*p == ' ') words++;
            p++;
        }
        if (!allLines || p >= end) break;
        while (p < end && (*p == '\n' || *p == '\r')) {
            words++;
            p++;
        }
        if (p >= end) break;
    }
    return words;
}

void Font::WrapText(float& x, float& y, float boxWidth, float boxHeight, int32_t alignment, float angle,
                    std::string& text) const {
    DenseGlyph other;
    char* begin = text.data();
    char* end = begin + text.size();
    auto charWidth = [&](const char* c) {
        int32_t length;
        return GlyphAt(c, end, length, other).width;
    };
    // The width of the line so far is kept as the walk goes, so every word is measured
    // once (the same sum as measuring the line from its start).
    if (denseDirty_) BuildDenseGlyphs();
    char* p = begin;
    float lineWidth = 0.0f;
    bool firstWord = true;
    while (p < end) {
        char* wordEnd = p;
        float wordWidth = 0.0f;
        while (wordEnd < end && *wordEnd != ' ' && *wordEnd != '\n') {
            int32_t length;
            wordWidth += DenseAt(wordEnd, end, length, other).width;
            wordEnd += length;
        }
        if (wordEnd > end) wordEnd = end;
        float width = lineWidth + wordWidth;
        if (boxWidth < width * StepFactor()) {
            if (firstWord) {
                if (wordEnd < end && *wordEnd == ' ') *wordEnd = '\n';
            } else {
                p[-1] = '\n';
                width = wordWidth;
            }
        }
        if (wordEnd >= end) break;
        if (*wordEnd == '\n') {
            lineWidth = 0.0f;
            firstWord = true;
        } else {
            lineWidth = width + charWidth(wordEnd);
            firstWord = false;
        }
        p = wordEnd + 1;
    }
    // memchr scans many bytes a step: lines are long next to their count.
    int32_t lines = 1;
    for (const void* c = std::memchr(begin, '\n', size_t(end - begin)); c;
         c = std::memchr(static_cast<const char*>(c) + 1, '\n', size_t(end - static_cast<const char*>(c) - 1)))
        lines++;

    const float theta = angle * Pi / 180.0f;
    const float block = lineHeight_ * lineSpacing_ * scale_ * float(lines);
    const float dx = boxWidth * std::cos(theta) + block * std::sin(theta);
    const float dy = boxWidth * std::sin(theta) + block * std::cos(theta);
    switch (alignment & 3) {
        case 1: x += dx; break;
        case 2: x += Truncate(dx / 2.0f); break;
        default: break;
    }
    switch (alignment & 12) {
        case 4: y += boxHeight - dy; break;
        case 8: y += Truncate((boxHeight - dy) / 2.0f); break;
        default: break;
    }
    if (theta != 0.0f) {
        y += dy;
        x += (boxWidth - dx) / 2.0f;
    }
}

// ---------------------------------------------------------------------------------------
// Layout

namespace {

/// The text being laid out or measured, kept from call to call so that laying a text out
/// allocates nothing once the longest text has been seen (one per thread, as measuring
/// may run beside drawing).
thread_local std::string workText;

/// Pixels to clip space, a half pixel off to hit texel centres.
inline float ClipX(float px) { return 2.0f * px / 1024.0f - 1.0f - 1.0f / 1024.0f; }
inline float ClipY(float py) { return -(2.0f * py / 768.0f - 1.0f) + 1.0f / 768.0f; }

/// Truncation of a pen position before it goes to clip space: std::trunc without the
/// library call. Floats of 2^23 and more (and NaN) are whole already; the sign of a zero
/// is lost, which the mapping to clip space (an offset added) never shows.
inline float Whole(float v) { return std::fabs(v) < 8388608.0f ? float(int32_t(v)) : v; }

#if defined(__SSE2__)
/// One vertex in two 16-byte stores and one float: x y z r, g b a u, v.
inline void PutVertex(UIVertex& out, __m128 xyzr, __m128 gbau, float tv) {
    _mm_storeu_ps(&out.x, xyzr);
    _mm_storeu_ps(&out.g, gbau);
    out.v = tv;
}
#endif

/// Keeps each glyph as a quad (the form the font server keeps per text element).
struct QuadSink {
    static constexpr bool WritesRuns = false;
    Array<GlyphQuad>& quads;
    const float4 colour;
    const float z;
    float y0 = 0.0f, y1 = 0.0f;

    void Row(float top, float bottom) {
        y0 = top;
        y1 = bottom;
    }
    template <class G>
    void Upright(float x0, float x1, const G& d, int32_t) {
        GlyphQuad quad;
        Store4(&quad.corners[0], x0, y0, z, 1.0f);
        Store4(&quad.corners[1], x0, y1, z, 1.0f);
        Store4(&quad.corners[2], x1, y1, z, 1.0f);
        Store4(&quad.corners[3], x1, y0, z, 1.0f);
        Finish(quad, d);
    }
    template <class G>
    void Rotated(const float (&x)[4], const float (&y)[4], const G& d, int32_t) {
        GlyphQuad quad;
        for (int32_t i = 0; i < 4; i++) quad.corners[i] = float4(x[i], y[i], z, 1.0f);
        Finish(quad, d);
    }
    template <class G>
    void Finish(GlyphQuad& quad, const G& d) {
        Store4(&quad.uv[0], d.u0, d.v0, d.u0, d.v1);
        Store4(&quad.uv[2], d.u1, d.v1, d.u1, d.v0);
        Store4(&quad.colour, colour.x(), colour.y(), colour.z(), colour.w());
        quads.Append(quad);
    }
};

/// Two triangles per quad: top-left, top-right, bottom-left; top-right, bottom-right,
/// bottom-left (corners counted top-left, bottom-left, bottom-right, top-right).
constexpr int32_t TriangleCorners[6] = {0, 3, 1, 3, 2, 1};

/// Writes each glyph straight into the stream as six vertices, keeping the quads too
/// when `Keep`. Room is reserved in runs as BuildGlyphQuads reserves it, the characters
/// still to come bounding the glyphs still to come; what the last run does not use is
/// given back.
template <bool Keep>
class VertexSink {
public:
    static constexpr bool WritesRuns = true;
    VertexSink(UIVertexStream& stream, const RefPtr<Resources::ManagedTexture>& page,
               const RefPtr<CoreGraphics::ShaderInstance>& shader, const float4& colour, float z,
               const matrix44& transform, Array<GlyphQuad>* keep)
        : stream_(stream), page_(page), shader_(shader), colour_(colour), z_(z),
          quads_{Keep ? *keep : noQuads_, colour, z} {
        const matrix44& t = transform;
        m_[0] = t(0, 0), m_[1] = t(0, 1), m_[2] = t(0, 2), m_[3] = t(1, 0), m_[4] = t(1, 1), m_[5] = t(1, 2);
        m_[6] = t(2, 0), m_[7] = t(2, 1), m_[8] = t(2, 2), m_[9] = t(3, 0), m_[10] = t(3, 1), m_[11] = t(3, 2);
        identity_ = m_[0] == 1.0f && m_[4] == 1.0f && m_[8] == 1.0f && m_[1] == 0.0f && m_[2] == 0.0f &&
                    m_[3] == 0.0f && m_[5] == 0.0f && m_[6] == 0.0f && m_[7] == 0.0f && m_[9] == 0.0f &&
                    m_[10] == 0.0f && m_[11] == 0.0f;
#if defined(__SSE2__)
        alphas_ = _mm_set1_ps(colour.w());
        greenBlueAlpha_ = _mm_setr_ps(colour.y(), colour.z(), colour.w(), colour.w());
#endif
        stream_.BreakBatch();
    }

    /// The top and bottom of the upright glyphs that follow.
    void Row(float y0, float y1) {
        if constexpr (Keep) quads_.Row(y0, y1);
        y0_ = y0;
        y1_ = y1;
#if defined(__SSE2__)
        top_ = _mm_setr_ps(0.0f, y0, z_, colour_.x());
        bottom_ = _mm_setr_ps(0.0f, y1, z_, colour_.x());
#endif
    }
    template <class G>
    void Upright(float x0, float x1, const G& d, int32_t remaining) {
        if constexpr (Keep) quads_.Upright(x0, x1, d, remaining);
        UIVertex* v = Next(remaining);
#if defined(__SSE2__)
        if (identity_) {
            PutUpright(v, x0, x1, top_, bottom_, alphas_, greenBlueAlpha_, d);
            return;
        }
#endif
        const float x[4] = {x0, x0, x1, x1}, y[4] = {y0_, y1_, y1_, y0_};
        Write(v, x, y, d);
    }
    template <class G>
    void Rotated(const float (&x)[4], const float (&y)[4], const G& d, int32_t remaining) {
        if constexpr (Keep) quads_.Rotated(x, y, d, remaining);
        Write(Next(remaining), x, y, d);
    }
    /// Writes the upright glyphs from `p` on, up to `lineEnd`, the end of the room
    /// reserved or the first character beyond the glyph table, whichever comes first, and
    /// answers where it stopped. The loop calls out nowhere, so the pen, the row and the
    /// write position stay in registers; what needs a call (more room, a line start, a
    /// character looked up by code) is left to the caller.
    template <class G>
    const char* UprightRun(const char* p, const char* lineEnd, const char* end, const G* dense, float& pen,
                           float gy, float justification, float& lastGy, float& lastH) {
        if (next_ == runEnd_) Refill(int32_t(end - p));
        // A glyph takes at least one byte: the bytes bound the glyphs written.
        const char* stop = p + std::min<ptrdiff_t>(lineEnd - p, (runEnd_ - next_) / 6);
#if defined(__SSE2__)
        if (!Keep && identity_) return Run<true>(p, stop, dense, pen, gy, justification, lastGy, lastH);
#endif
        return Run<false>(p, stop, dense, pen, gy, justification, lastGy, lastH);
    }
    /// Whether the room reserved is used up.
    bool OutOfRoom() const { return next_ == runEnd_; }
    /// Gives back the room reserved and not used; answers the vertices written.
    int32_t Finish() {
        const int32_t unused = int32_t(runEnd_ - next_);
        if (unused > 0) stream_.GiveBack(unused);
        next_ = runEnd_;
        return written_ - unused;
    }

private:
    /// Room for the next glyph's six vertices; `remaining` characters are still to come.
    UIVertex* Next(int32_t remaining) {
        if (next_ == runEnd_) Refill(remaining);
        UIVertex* v = next_;
        next_ += 6;
        return v;
    }
    /// Reserves room for as many glyphs as the stream holds (a full stream flushes first),
    /// at most the `remaining` characters' worth.
    void Refill(int32_t remaining) {
        const int32_t room = (stream_.GetCapacity() - stream_.GetVertexCount()) / 6;
        const int32_t run = std::min(remaining, room > 0 ? room : std::max(1, stream_.GetCapacity() / 6));
        next_ = stream_.Reserve(6 * run, page_, shader_);
        runEnd_ = next_ + 6 * run;
        written_ += 6 * run;
    }
    /// The loop of UprightRun up to `stop`; `Fast` writes untransformed vertices in
    /// 16-byte stores from locals.
    template <bool Fast, class G>
    const char* Run(const char* p, const char* stop, const G* dense, float& pen, float gy, float justification,
                    float& lastGy, float& lastH) {
        UIVertex* v = next_;
        float penX = pen, rowGy = lastGy, rowH = lastH;
#if defined(__SSE2__)
        const __m128 alphas = alphas_, greenBlueAlpha = greenBlueAlpha_;
        __m128 top = top_, bottom = bottom_;
#endif
        while (p < stop) {
            const uint8_t lead = uint8_t(*p);
            int32_t code = lead, n = 1;
            if (lead >= 0x80) {
                // Two-byte sequences of the codes 128 to 255; other characters go back.
                if ((lead & 0xFE) != 0xC2 || p + 1 >= stop || (uint8_t(p[1]) & 0xC0) != 0x80) break;
                code = ((lead & 0x1F) << 6) | (uint8_t(p[1]) & 0x3F);
                n = 2;
            }
            p += n;
            const G& d = dense[code];
            if (!d.glyph) continue;
            penX += d.offsetStep;
            const float h = d.inkHeight;
            if (gy != rowGy || h != rowH) {
                rowGy = gy;
                rowH = h;
                Row(ClipY(Whole(gy)), ClipY(Whole(gy + h)));
#if defined(__SSE2__)
                top = top_;
                bottom = bottom_;
#endif
            }
            const float x0 = ClipX(Whole(penX)), x1 = ClipX(Whole(penX + d.inkWidth));
#if defined(__SSE2__)
            if constexpr (Fast) {
                PutUpright(v, x0, x1, top, bottom, alphas, greenBlueAlpha, d);
            } else
#endif
            {
                if constexpr (Keep) quads_.Upright(x0, x1, d, 0);
                const float x[4] = {x0, x0, x1, x1}, y[4] = {y0_, y1_, y1_, y0_};
                Write(v, x, y, d);
            }
            v += 6;
            if (lead == ' ') penX += justification;
            penX += d.advanceStep;
        }
        next_ = v;
        pen = penX;
        lastGy = rowGy;
        lastH = rowH;
        return p;
    }
#if defined(__SSE2__)
    /// An untransformed glyph's six vertices, each in two 16-byte stores and one float:
    /// writing the vertices is most of what laying a text out costs. `top` and `bottom`
    /// hold 0 y z r of the row, `greenBlueAlpha` g b a a.
    template <class G>
    static void PutUpright(UIVertex* v, float x0, float x1, __m128 top, __m128 bottom, __m128 alphas,
                           __m128 greenBlueAlpha, const G& d) {
        static_assert(offsetof(G, v1) == offsetof(G, u0) + 3 * sizeof(float));
        const __m128 left = _mm_set_ss(x0), right = _mm_set_ss(x1);
        const __m128 topLeft = _mm_move_ss(top, left), topRight = _mm_move_ss(top, right);
        const __m128 bottomLeft = _mm_move_ss(bottom, left), bottomRight = _mm_move_ss(bottom, right);
        const __m128 uv = _mm_loadu_ps(&d.u0);            // u0 v0 u1 v1
        const __m128 au0 = _mm_unpacklo_ps(alphas, uv);   // a u0 a v0
        const __m128 au1 = _mm_unpackhi_ps(alphas, uv);   // a u1 a v1
        const __m128 gbau0 = _mm_shuffle_ps(greenBlueAlpha, au0, _MM_SHUFFLE(1, 0, 1, 0));
        const __m128 gbau1 = _mm_shuffle_ps(greenBlueAlpha, au1, _MM_SHUFFLE(1, 0, 1, 0));
        const float v0 = d.v0, v1 = d.v1;
        PutVertex(v[0], topLeft, gbau0, v0);
        PutVertex(v[1], topRight, gbau1, v0);
        PutVertex(v[2], bottomLeft, gbau0, v1);
        PutVertex(v[3], topRight, gbau1, v0);
        PutVertex(v[4], bottomRight, gbau1, v1);
        PutVertex(v[5], bottomLeft, gbau0, v1);
    }
#endif
    /// The corners (x, y, z, 1) times the transform (w set to 1, not computed), as
    /// BuildGlyphQuads writes them.
    template <class G>
    void Write(UIVertex* v, const float (&x)[4], const float (&y)[4], const G& d) const {
        const float z = z_;
        float px[4], py[4], pz[4];
        for (int32_t k = 0; k < 4; k++) {
            if (identity_) {
                px[k] = x[k];
                py[k] = y[k];
                pz[k] = z;
            } else {
                px[k] = x[k] * m_[0] + y[k] * m_[3] + z * m_[6] + m_[9];
                py[k] = x[k] * m_[1] + y[k] * m_[4] + z * m_[7] + m_[10];
                pz[k] = x[k] * m_[2] + y[k] * m_[5] + z * m_[8] + m_[11];
            }
        }
        const float u[4] = {d.u0, d.u0, d.u1, d.u1}, tv[4] = {d.v0, d.v1, d.v1, d.v0};
        for (int32_t k = 0; k < 6; k++) {
            const int32_t c = TriangleCorners[k];
            v[k].Set(px[c], py[c], pz[c], colour_, u[c], tv[c]);
        }
    }

    UIVertexStream& stream_;
    const RefPtr<Resources::ManagedTexture>& page_;
    const RefPtr<CoreGraphics::ShaderInstance>& shader_;
    const float4 colour_;
    const float z_;
    static inline Array<GlyphQuad> noQuads_;  // stands in for `keep` when not kept (never written)
    QuadSink quads_;
    float m_[12];
    bool identity_;
    float y0_ = 0.0f, y1_ = 0.0f;
#if defined(__SSE2__)
    __m128 alphas_, greenBlueAlpha_;
    __m128 top_ = _mm_setzero_ps(), bottom_ = _mm_setzero_ps();  // 0 y z r of the row
#endif
    UIVertex* next_ = nullptr;
    UIVertex* runEnd_ = nullptr;  // the end of the room reserved
    int32_t written_ = 0;         // vertices reserved
};

/// `value` itself, its type made to depend on `Tag`: inside a generic lambda, a branch that
/// `if constexpr` discards may still be checked where it names members of a type known
/// before the lambda is called; named through this, they are looked at only when the branch
/// is kept.
template <class Tag, class T>
T& DependentOn(T& value) {
    return value;
}

/// The shader text is drawn with: the normal particle shader.
const RefPtr<CoreGraphics::ShaderInstance>& TextShader() {
    static const RefPtr<CoreGraphics::ShaderInstance> noShader;
    return Magic::MagicServer::HasInstance() ? Magic::MagicServer::Instance()->GetNormalShader() : noShader;
}

}  // namespace

template <class Sink>
bool Font::LayOut(float4& position, const float2& boxSize, const String& source, int32_t alignment, float angle,
                  Sink& sink) const {
    std::string& text = workText;
    SliceText(source.AsCharPtr(), source.AsCharPtr() + source.Length(), text);
    position.x() = Truncate(position.x());
    position.y() = Truncate(position.y());
    WrapText(position.x(), position.y(), boxSize.x(), boxSize.y(), alignment, angle, text);

    const char* begin = text.data();
    const char* end = begin + text.size();
    const float theta = angle * Pi / 180.0f;
    const float cosT = std::cos(theta), sinT = std::sin(theta);
    const float c = std::fabs(cosT), s = sinT;
    const float line = float(GetLineStep());
    const int32_t align = alignment & 3;
    // Only centred text needs the widest line.
    const float widest = align == 2 ? MeasureLines(begin, end, true, angle) : 0.0f;
    // Where a line starts and the justification of its blanks (kept from the line before
    // when this one has no blank). Values in and out, so that the pen stays in registers
    // in the loop below, away from the vertex stores.
    struct LineStart {
        float penX, justification;
    };
    auto placeLine = [this, end, align, widest, angle](const char* lineStart, float penX, float justification) {
        if (align == 1) {
            penX -= MeasureLines(lineStart, end, false, angle);
        } else if (align == 2) {
            penX -= float(ClampToInt(widest) / 2);
            const int32_t blanks = CountWords(lineStart, end, false) - 1;
            const float lineWidth = MeasureLines(lineStart, end, false, angle);
            if (blanks > 0) {
                justification = (widest - lineWidth) / float(blanks);
                if (justification > 10.0f) justification = 0.0f;
            }
        }
        return LineStart{penX, justification};
    };
    const LineStart first = placeLine(begin, position.x(), 0.0f);
    if (!PageLoaded()) return false;

    const RefPtr<CoreGraphics::Texture> page = pageTexture_->GetTexture();
    SetDenseTexCoords(float(std::max(1, page->GetWidth())), float(std::max(1, page->GetHeight())));
    const float originX = position.x();
    // One loop for unrotated text and one for rotated text, each without the other's tests.
    auto layOut = [&](auto uprightTag, float penY) {
        constexpr bool upright = decltype(uprightTag)::value;
        DenseGlyph other;
        float penX = first.penX, justification = first.justification;
        float lastGy = std::nanf(""), lastH = 0.0f;
        const char* lineEnd = begin;
        for (const char* p = begin; p < end;) {
            if (*p == '\n') {
                // Unrotated, the cosine is 1 and the sine 0: the steps go unscaled.
                penY += upright ? line : line * c;
                const LineStart next = placeLine(p + 1, upright ? originX : originX + line * s, justification);
                penX = next.penX;
                justification = next.justification;
                p++;
                continue;
            }
            if constexpr (upright && Sink::WritesRuns) {
                // The line's glyphs in call-free runs; below, one character the sink's
                // run left (one looked up by code).
                if (p >= lineEnd) {
                    lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                    if (!lineEnd) lineEnd = end;
                }
                auto& runs = DependentOn<decltype(uprightTag)>(sink);
                p = runs.UprightRun(p, lineEnd, end, dense_, penX, penY, justification, lastGy, lastH);
                if (p >= lineEnd || runs.OutOfRoom()) continue;
            }
            int32_t n;
            const DenseGlyph& d = DenseAt(p, end, n, other);
            if (d.glyph) {
                penX += upright ? d.offsetStep : d.offsetStep * c;
                if constexpr (!upright) penY -= d.offsetStep * s;
                const float w = d.inkWidth, h = d.inkHeight;
                const float gx = penX, gy = penY;
                if constexpr (upright) {
                    // Unrotated, the corners share two x and two y values, and the y values
                    // stay the same along a line of glyphs of one height.
                    if (gy != lastGy || h != lastH) {
                        lastGy = gy;
                        lastH = h;
                        sink.Row(ClipY(Whole(gy)), ClipY(Whole(gy + h)));
                    }
                    sink.Upright(ClipX(Whole(gx)), ClipX(Whole(gx + w)), d, int32_t(end - p));
                } else {
                    const float x[4] = {ClipX(Whole(gx)), ClipX(Whole(gx + h * sinT)),
                                        ClipX(Whole(gx + h * sinT + w * cosT)), ClipX(Whole(gx + w * cosT))};
                    const float y[4] = {ClipY(Whole(gy)), ClipY(Whole(gy + h * cosT)),
                                        ClipY(Whole(gy + h * cosT - w * sinT)), ClipY(Whole(gy - w * sinT))};
                    sink.Rotated(x, y, d, int32_t(end - p));
                }
                if (*p == ' ') penX += justification;
                penX += upright ? d.advanceStep : d.advanceStep * c;
                if constexpr (!upright) penY -= d.advanceStep * s;
            }
            p += n;
        }
        return penY;
    };
    position.y() = theta == 0.0f ? layOut(std::true_type(), position.y()) : layOut(std::false_type(), position.y());
    return true;
}

Array<GlyphQuad> Font::LayoutText(float4& position, const float2& boxSize, const float4& colour,
                                  const String& source, int32_t alignment, float angle) const {
    Array<GlyphQuad> quads(std::max<int32_t>(source.Length(), 1), 64);
    QuadSink sink{quads, colour, position.z()};
    LayOut(position, boxSize, source, alignment, angle, sink);
    return quads;
}

int32_t Font::WriteText(UIVertexStream& stream, float4& position, const float2& boxSize, const float4& colour,
                        const String& text, int32_t alignment, float angle, const matrix44& transform,
                        Array<GlyphQuad>* keep) const {
    if (!keep) {
        VertexSink<false> sink(stream, pageTexture_, TextShader(), colour, position.z(), transform, nullptr);
        LayOut(position, boxSize, text, alignment, angle, sink);
        return sink.Finish();
    }
    // Room for a quad per byte at once (a character is at least one byte).
    if (keep->Capacity() < text.Length()) *keep = Array<GlyphQuad>(text.Length(), 64);
    else keep->Clear();
    VertexSink<true> sink(stream, pageTexture_, TextShader(), colour, position.z(), transform, keep);
    LayOut(position, boxSize, text, alignment, angle, sink);
    return sink.Finish();
}

float4 Font::GetTextExtent(float x, float y, float boxWidth, float boxHeight, int32_t alignment,
                           const String& source) const {
    DenseGlyph other;
    std::string& text = workText;
    SliceText(source.AsCharPtr(), source.AsCharPtr() + source.Length(), text);
    WrapText(x, y, boxWidth, boxHeight, alignment, 0.0f, text);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const float line = float(GetLineStep());
    const float S = StepFactor();
    const int32_t align = alignment & 3;
    float left = x, right = x, top = y, bottom = y, penX = x;
    auto placeLine = [&](const char* lineStart) {
        const float width = MeasureLines(lineStart, end, false, 0.0f);
        if (align == 1) penX = x - width;
        else if (align == 2) penX = x - Truncate(width / 2.0f);
    };
    placeLine(begin);
    for (const char* p = begin; p < end;) {
        int32_t n = 1;
        left = std::min(left, penX);
        top = std::min(top, y);
        if (*p == '\n') {
            y += line;
            penX = x;
            placeLine(p + 1);
        } else if (const DenseGlyph& d = GlyphAt(p, end, n, other); d.glyph) {
            penX += float(d.glyph->offset) * S;
            penX += d.advance * S;
        }
        bottom = std::max(bottom, y);
        right = std::max(right, penX);
        p += n;
    }
    return float4(left, top, right - left, line + bottom - top);
}

int32_t Font::BuildGlyphQuads(UIVertexStream& stream, const Array<GlyphQuad>& quads,
                              const matrix44& transform) const {
    const RefPtr<CoreGraphics::ShaderInstance>& shader = TextShader();
    const matrix44& t = transform;
    const float m00 = t(0, 0), m01 = t(0, 1), m02 = t(0, 2), m10 = t(1, 0), m11 = t(1, 1), m12 = t(1, 2);
    const float m20 = t(2, 0), m21 = t(2, 1), m22 = t(2, 2), m30 = t(3, 0), m31 = t(3, 1), m32 = t(3, 2);
    // Most text is drawn untransformed: the corners are the vertices.
    const bool identity = m00 == 1.0f && m11 == 1.0f && m22 == 1.0f && m01 == 0.0f && m02 == 0.0f && m10 == 0.0f &&
                          m12 == 0.0f && m20 == 0.0f && m21 == 0.0f && m30 == 0.0f && m31 == 0.0f && m32 == 0.0f;
    stream.BreakBatch();
    const int32_t* order = TriangleCorners;
    const int32_t total = quads.Size();
    const int32_t fullRun = std::max(1, stream.GetCapacity() / 6);
    for (int32_t i = 0; i < total;) {
        // As many quads as the stream has room for at once (a full stream flushes first).
        const int32_t room = (stream.GetCapacity() - stream.GetVertexCount()) / 6;
        const int32_t run = std::min(total - i, room > 0 ? room : fullRun);
        UIVertex* v = stream.Reserve(6 * run, pageTexture_, shader);
#if defined(__SSE2__)
        if (identity) {
            // Each corner's vertex in three stores (x y z r, g b a u, v) instead of nine:
            // writing the vertices is what text drawing spends its time on.
            static_assert(sizeof(float2) == 2 * sizeof(float));  // two corners' uv in one load
            // The corners by constant index, so that they stay in registers: indexed by
            // the triangle order they went through memory.
            static_assert(TriangleCorners[0] == 0 && TriangleCorners[1] == 3 && TriangleCorners[2] == 1 &&
                          TriangleCorners[3] == 3 && TriangleCorners[4] == 2 && TriangleCorners[5] == 1);
            for (const int32_t last = i + run; i < last; i++, v += 6) {
                const GlyphQuad& q = quads[i];
                const __m128 colour = _mm_loadu_ps(&q.colour.x());
                // u0 v0 u1 v1 of corners 0 and 1, then of corners 2 and 3.
                const __m128 uv01 = _mm_loadu_ps(reinterpret_cast<const float*>(&q.uv[0]));
                const __m128 uv23 = _mm_loadu_ps(reinterpret_cast<const float*>(&q.uv[2]));
                auto xyzr = [&](int32_t k) {
                    const __m128 corner = _mm_loadu_ps(&q.corners[k].x());
                    const __m128 zr = _mm_shuffle_ps(corner, colour, _MM_SHUFFLE(0, 0, 2, 2));  // z z r r
                    return _mm_shuffle_ps(corner, zr, _MM_SHUFFLE(2, 0, 1, 0));               // x y z r
                };
                auto gbau = [&](__m128 uu) {  // uu: the corner's u in its lane 0
                    const __m128 au = _mm_shuffle_ps(colour, uu, _MM_SHUFFLE(0, 0, 3, 3));  // a a u u
                    return _mm_shuffle_ps(colour, au, _MM_SHUFFLE(2, 0, 2, 1));             // g b a u
                };
                const __m128 p0 = xyzr(0), p1 = xyzr(1), p2 = xyzr(2), p3 = xyzr(3);
                const __m128 c0 = gbau(uv01), c1 = gbau(_mm_movehl_ps(uv01, uv01));
                const __m128 c2 = gbau(uv23), c3 = gbau(_mm_movehl_ps(uv23, uv23));
                const float v0 = q.uv[0].y(), v1 = q.uv[1].y(), v2 = q.uv[2].y(), v3 = q.uv[3].y();
                PutVertex(v[0], p0, c0, v0);
                PutVertex(v[1], p3, c3, v3);
                PutVertex(v[2], p1, c1, v1);
                PutVertex(v[3], p3, c3, v3);
                PutVertex(v[4], p2, c2, v2);
                PutVertex(v[5], p1, c1, v1);
            }
            continue;
        }
#endif
        for (const int32_t last = i + run; i < last; i++, v += 6) {
            const GlyphQuad& q = quads[i];
            // The corner (x, y, z, 1) times the transform; w is set to 1 and not computed.
            float px[4], py[4], pz[4];
            for (int32_t k = 0; k < 4; k++) {
                const float x = q.corners[k].x(), y = q.corners[k].y(), z = q.corners[k].z();
                if (identity) {
                    px[k] = x;
                    py[k] = y;
                    pz[k] = z;
                } else {
                    px[k] = x * m00 + y * m10 + z * m20 + m30;
                    py[k] = x * m01 + y * m11 + z * m21 + m31;
                    pz[k] = x * m02 + y * m12 + z * m22 + m32;
                }
            }
            for (int32_t k = 0; k < 6; k++) {
                const int32_t c = order[k];
                v[k].Set(px[c], py[c], pz[c], q.colour, q.uv[c].x(), q.uv[c].y());
            }
        }
    }
    return 6 * total;
}
