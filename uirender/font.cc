#include "uirender/font.h"

#include <algorithm>
#include <cmath>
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
    if (!QuarvelText::FontServer::HasInstance() || !QuarvelText::FontServer::Instance()->GetAutoSlice()) return text;
    std::string sliced;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const int32_t n = Utf8CharLength(p, end);
        sliced.append(p, size_t(n));
        sliced.push_back(' ');
        p += n;
    }
    return sliced;
}

const Font::Glyph* Font::LookupGlyph(int32_t code) const {
    int32_t index = glyphs_.FindIndex(code);
    if (index == -1) index = glyphs_.FindIndex(QuestionMark);
    return index == -1 ? nullptr : &glyphs_.ValueAtIndex(index);
}

Font::DenseGlyph Font::MakeDenseGlyph(const Glyph* g, float pageW, float pageH) const {
    DenseGlyph d{g, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (!g) return d;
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
    char* p = begin;
    float lineWidth = 0.0f;
    bool firstWord = true;
    while (p < end) {
        char* wordEnd = p;
        float wordWidth = 0.0f;
        while (wordEnd < end && *wordEnd != ' ' && *wordEnd != '\n') {
            int32_t length;
            wordWidth += GlyphAt(wordEnd, end, length, other).width;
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
    int32_t lines = 1;
    for (char* c = begin; c < end; c++)
        if (*c == '\n') lines++;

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

Array<GlyphQuad> Font::LayoutText(float4& position, const float2& boxSize, const float4& colour,
                                  const String& source, int32_t alignment, float angle) const {
    std::string text = SliceText(std::string(source.AsCharPtr(), size_t(source.Length())));
    Array<GlyphQuad> quads(std::max<int32_t>(int32_t(text.size()), 1), 64);
    const float z = position.z();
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
    float penX = position.x();
    float justification = 0.0f;

    auto placeLine = [&](const char* lineStart) {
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
    };
    placeLine(begin);
    if (!PageLoaded()) return quads;

    RefPtr<CoreGraphics::Texture> page = pageTexture_->GetTexture();
    const float pageW = float(std::max(1, page->GetWidth()));
    const float pageH = float(std::max(1, page->GetHeight()));
    SetDenseTexCoords(pageW, pageH);
    // Pixels to clip space, a half pixel off to hit texel centres.
    auto clipX = [](float px) { return 2.0f * px / 1024.0f - 1.0f - 1.0f / 1024.0f; };
    auto clipY = [](float py) { return -(2.0f * py / 768.0f - 1.0f) + 1.0f / 768.0f; };
    float lastGy = std::nanf(""), lastH = 0.0f, y0 = 0.0f, y1 = 0.0f;
    // One loop for unrotated text and one for rotated text, each without the other's tests.
    auto layOut = [&](auto uprightTag) {
        DenseGlyph other;
        constexpr bool upright = decltype(uprightTag)::value;
        for (const char* p = begin; p < end;) {
            if (*p == '\n') {
                position.y() += line * c;
                penX = position.x() + line * s;
                placeLine(p + 1);
                p++;
                continue;
            }
            int32_t n;
            const DenseGlyph& d = GlyphAt(p, end, n, other);
            if (const Glyph* g = d.glyph) {
                penX += d.offsetStep * c;
                if constexpr (!upright) position.y() -= d.offsetStep * s;
                const float w = g->right - g->left, h = g->bottom - g->top;
                const float gx = penX, gy = position.y();
                GlyphQuad quad;
                if constexpr (upright) {
                    // Unrotated, the corners share two x and two y values, and the y values
                    // stay the same along a line of glyphs of one height.
                    const float x0 = clipX(Truncate(gx)), x1 = clipX(Truncate(gx + w));
                    if (gy != lastGy || h != lastH) {
                        lastGy = gy;
                        lastH = h;
                        y0 = clipY(Truncate(gy));
                        y1 = clipY(Truncate(gy + h));
                    }
                    Store4(&quad.corners[0], x0, y0, z, 1.0f);
                    Store4(&quad.corners[1], x0, y1, z, 1.0f);
                    Store4(&quad.corners[2], x1, y1, z, 1.0f);
                    Store4(&quad.corners[3], x1, y0, z, 1.0f);
                } else {
                    const float px[4] = {Truncate(gx), Truncate(gx + h * sinT), Truncate(gx + h * sinT + w * cosT),
                                         Truncate(gx + w * cosT)};
                    const float py[4] = {Truncate(gy), Truncate(gy + h * cosT), Truncate(gy + h * cosT - w * sinT),
                                         Truncate(gy - w * sinT)};
                    for (int32_t i = 0; i < 4; i++) quad.corners[i] = float4(clipX(px[i]), clipY(py[i]), z, 1.0f);
                }
                Store4(&quad.uv[0], d.u0, d.v0, d.u0, d.v1);
                Store4(&quad.uv[2], d.u1, d.v1, d.u1, d.v0);
                Store4(&quad.colour, colour.x(), colour.y(), colour.z(), colour.w());
                quads.Append(quad);
                if (*p == ' ') penX += justification;
                penX += d.advanceStep * c;
                if constexpr (!upright) position.y() -= d.advanceStep * s;
            }
            p += n;
        }
    };
    if (theta == 0.0f) layOut(std::true_type());
    else layOut(std::false_type());
    return quads;
}

float4 Font::GetTextExtent(float x, float y, float boxWidth, float boxHeight, int32_t alignment,
                           const String& source) const {
    DenseGlyph other;
    std::string text = SliceText(std::string(source.AsCharPtr(), size_t(source.Length())));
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
    static const RefPtr<CoreGraphics::ShaderInstance> noShader;
    const RefPtr<CoreGraphics::ShaderInstance>& shader =
        Magic::MagicServer::HasInstance() ? Magic::MagicServer::Instance()->GetNormalShader() : noShader;
    const matrix44& t = transform;
    const float m00 = t(0, 0), m01 = t(0, 1), m02 = t(0, 2), m10 = t(1, 0), m11 = t(1, 1), m12 = t(1, 2);
    const float m20 = t(2, 0), m21 = t(2, 1), m22 = t(2, 2), m30 = t(3, 0), m31 = t(3, 1), m32 = t(3, 2);
    // Most text is drawn untransformed: the corners are the vertices.
    const bool identity = m00 == 1.0f && m11 == 1.0f && m22 == 1.0f && m01 == 0.0f && m02 == 0.0f && m10 == 0.0f &&
                          m12 == 0.0f && m20 == 0.0f && m21 == 0.0f && m30 == 0.0f && m31 == 0.0f && m32 == 0.0f;
    stream.BreakBatch();
    // Two triangles: top-left, top-right, bottom-left; top-right, bottom-right, bottom-left.
    static const int32_t order[6] = {0, 3, 1, 3, 2, 1};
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
            for (const int32_t last = i + run; i < last; i++, v += 6) {
                const GlyphQuad& q = quads[i];
                const __m128 colour = _mm_loadu_ps(&q.colour.x());
                __m128 xyzr[4], gbau[4];
                for (int32_t k = 0; k < 4; k++) {
                    const __m128 corner = _mm_loadu_ps(&q.corners[k].x());
                    const __m128 uv = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&q.uv[k])));
                    const __m128 zr = _mm_shuffle_ps(corner, colour, _MM_SHUFFLE(0, 0, 2, 2));   // z z r r
                    xyzr[k] = _mm_shuffle_ps(corner, zr, _MM_SHUFFLE(2, 0, 1, 0));              // x y z r
                    const __m128 au = _mm_shuffle_ps(colour, uv, _MM_SHUFFLE(0, 0, 3, 3));      // a a u u
                    gbau[k] = _mm_shuffle_ps(colour, au, _MM_SHUFFLE(2, 0, 2, 1));              // g b a u
                }
                for (int32_t k = 0; k < 6; k++) {
                    const int32_t c = order[k];
                    float* out = &v[k].x;
                    _mm_storeu_ps(out, xyzr[c]);
                    _mm_storeu_ps(out + 4, gbau[c]);
                    out[8] = q.uv[c].y();
                }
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
