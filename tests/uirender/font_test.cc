// Bitmap fonts: the ".fnt" reader and its damaged lines, UTF-8 decoding bounded by the
// text's end, wrapping, alignment, justification, extents, layout into quads, and the
// font server's per-element cache and one-font rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tests/uirender/uirenderfixture.h"
#include "uirender/fontserver.h"

namespace {

// A small font: every glyph 10 x 20 on a 256 x 256 page, offset 1, advance 1 (step 12);
// "W" is wider (20) and '?' exists.
const char* const kFont =
    "Bitmap=test_font.dds\n"
    "width=256\n"
    "height=256\n"
    "Char=\" \";0,0,10,20,1,1\n"
    "Char=\"a\";10,0,10,20,1,1\n"
    "Char=\"b\";20,0,10,20,1,1\n"
    "Char=\"c\";30,0,10,20,1,1\n"
    "Char=\"W\";40,0,20,20,1,1\n"
    "Char=\"?\";60,0,10,20,1,1\n"
    "Char=\"'\";70,0,4,20,1,1\n"
    "Char=\"\xc3\xa9\";80,0,10,18,1,1\n";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ioServer = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + temp.Path().string()).c_str()));
        Write("test_font", kFont);
        fonts = QuarvelText::FontServer::Create();
        fonts->Open();
    }
    void TearDown() override {
        fonts->Close();
        fonts = nullptr;
        ioServer = nullptr;
    }
    void Write(const std::string& name, const std::string& text) {
        TestSupport::WriteBytes(temp.File("export_win32/fonts/" + name + ".fnt"), text);
    }
    RefPtr<Font> Load(const char* name = "test_font", bool page = true) {
        RefPtr<Font> font = fonts->LoadFont(name);
        if (page) font->GetPageTexture()->SetResource(UIRenderTest::LoadedTexture(256, 256).Get());
        return font;
    }
    static float PixelX(float clipX) { return (clipX + 1.0f + 1.0f / 1024.0f) * 512.0f; }
    static float PixelY(float clipY) { return (1.0f - (clipY - 1.0f / 768.0f)) * 384.0f; }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<QuarvelText::FontServer> fonts;
};

TEST(FontUtf8Test, DecodesWithinTheTextAndStepsOverBadSequences) {
    struct Case { std::string bytes; std::vector<int> codes; };
    const Case cases[] = {
        {"h\xc3\xa9llo", {104, 233, 108, 108, 111}},
        {"\xe2\x82\xac", {0x20AC}},
        {"\xf0\x9f\x98\x80x", {63, 'x'}},   // four bytes: '?' stepped over as four
        {"\xc3", {63}},                      // cut by the end
        {"\xc3x", {63, 'x'}},                // continuation missing
        {"\xe2\x82", {63, 0x82}},
        {"\x80\xff", {0x80, 0xff}},          // stray bytes stand for themselves
    };
    for (const Case& c : cases) {
        std::vector<int> codes;
        const char* p = c.bytes.data();
        const char* end = p + c.bytes.size();
        while (p < end) {
            codes.push_back(Font::DecodeUtf8Char(p, end));
            p += Font::Utf8CharLength(p, end);
        }
        EXPECT_EQ(codes, c.codes) << c.bytes;
    }
    EXPECT_EQ(Font::DecodeUtf8Char(nullptr, nullptr), 0);
}

TEST_F(FontTest, ReadsTheFileAndSkipsDamagedLinesWithAWarning) {
    RefPtr<Font> font = Load();
    EXPECT_EQ(font->GetNumGlyphs(), 8);
    EXPECT_EQ(font->GetPageTextureName(), "fnt:test_font.dds");
    EXPECT_FLOAT_EQ(font->GetPageWidth(), 256.0f);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 20.0f);

    Write("damaged", "Bitmap=x.y.dds\nChar=\"a\n\nChar=\"b\";1,2,3\nChar\nwidth\nChar=\"c\";0,0, 5,6,0,0\n"
                     "Char=\"d\";0,0,  5,6,0,0\n");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RefPtr<Font> damaged = fonts->LoadFont("damaged");
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("'fnt:damaged.fnt', line 2"), std::string::npos) << said;
    EXPECT_NE(said.find("line 4"), std::string::npos);
    EXPECT_EQ(damaged->GetPageTextureName(), "fnt:x.y.dds");
    // "c": one blank after a comma is skipped; "d": two make an empty token (0) that
    // shifts the numbers by one place.
    ASSERT_EQ(damaged->GetNumGlyphs(), 2);
    const Font::Glyph* c = damaged->FindGlyph("c", "c" + 1);
    EXPECT_FLOAT_EQ(c->right - c->left, 5.0f);
    const Font::Glyph* d = damaged->FindGlyph("d", "d" + 1);
    EXPECT_FLOAT_EQ(d->right - d->left, 0.0f);

    // A missing font says so once, naming its file; its texts draw nothing.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RefPtr<Font> missing = fonts->LoadFont("no_such_font");
    fonts->LoadFont("no_such_font");
    const std::string told = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing->GetNumGlyphs(), 0);
    const std::string warning = "'fnt:no_such_font.fnt' cannot be read";
    const size_t first = told.find(warning);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_EQ(told.find(warning, first + 1), std::string::npos) << told;
}

// Numbers beyond the int range in a glyph line clamp to its ends, and a glyph that tall
// clamps the line step; texts still lay out (centred, wrapped) and measure.
TEST_F(FontTest, GlyphNumbersBeyondTheIntRangeClamp) {
    Write("huge", "Bitmap=h.dds\nChar=\"a\";0,0,10,20,1e10,-1e10\nChar=\"b\";0,0,1e30,3e9,0,0\n");
    RefPtr<Font> font = Load("huge");
    const Font::Glyph* a = font->FindGlyph("a", "a" + 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->offset, INT32_MAX);
    EXPECT_EQ(a->advance, INT32_MIN);
    EXPECT_EQ(font->GetLineStep(), INT32_MAX);
    for (int32_t alignment : {0, 1, 2, 8}) {
        float4 position(0, 0, 0, 1);
        EXPECT_EQ(font->LayoutText(position, float2(400, 100), float4(1, 1, 1, 1), "ab b\na", alignment, 0).Size(), 4)
            << alignment;
        font->GetTextExtent(0, 0, 400, 100, alignment, "ab b\na");
    }
}

TEST_F(FontTest, WrapsAndAlignsInsideTheBox) {
    RefPtr<Font> font = Load();
    struct Case { const char* text; float width; const char* wrapped; };
    const Case cases[] = {
        {"aa bb cc", 1000, "aa bb cc"},
        {"aa bb cc", 60, "aa bb\ncc"},          // "aa bb" is 5 x 12 = 60 wide
        {"aa bb cc", 0, "aa\nbb\ncc"},          // width 0: a word per line
        {"aaaaaaa bb", 24, "aaaaaaa\nbb"},      // a word wider than the box stays alone
        {"aaaaaaa", 24, "aaaaaaa"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        float x = 0, y = 0;
        font->WrapText(x, y, c.width, 100, 0, 0, text);
        EXPECT_EQ(text, c.wrapped) << c.text << " in " << c.width;
    }
    // Middle alignment of two lines in a box 100 high: (100 - 40) / 2 = 30.
    std::string two = "aa\nbb";
    float x = 10, y = 10;
    font->WrapText(x, y, 200, 100, 8, 0, two);
    EXPECT_FLOAT_EQ(y, 40.0f);
    EXPECT_FLOAT_EQ(x, 10.0f);
}

TEST_F(FontTest, LaysOutOneQuadPerCharacterWithFallbacks) {
    RefPtr<Font> font = Load();
    float4 position(100, 50, 0.25f, 1);
    // 'x' is missing: '?' stands in; '`' draws as the apostrophe.
    Array<GlyphQuad> quads = font->LayoutText(position, float2(500, 100), float4(1, 0, 0, 1), "ax`", 0, 0);
    ASSERT_EQ(quads.Size(), 3);
    EXPECT_FLOAT_EQ(PixelX(quads[0].corners[0].x()), 101.0f);  // offset 1
    EXPECT_FLOAT_EQ(PixelY(quads[0].corners[0].y()), 50.0f);
    EXPECT_FLOAT_EQ(PixelX(quads[1].corners[0].x()), 113.0f);  // 101 + 10 + 1, then its offset 1
    EXPECT_FLOAT_EQ(quads[1].uv[0].x(), 60.0f / 256.0f);       // the '?' glyph
    EXPECT_FLOAT_EQ(quads[2].uv[0].x(), 70.0f / 256.0f);       // the apostrophe
    EXPECT_FLOAT_EQ(quads[0].corners[0].z(), 0.25f);
    EXPECT_FLOAT_EQ(quads[0].colour.x(), 1.0f);

    // Right alignment ends the line's last step at the box's right edge.
    position = float4(100, 50, 0, 1);
    quads = font->LayoutText(position, float2(500, 100), float4(1, 1, 1, 1), "ab", 1, 0);
    ASSERT_EQ(quads.Size(), 2);
    EXPECT_FLOAT_EQ(PixelX(quads[1].corners[3].x()) + 1.0f, 600.0f);  // + the advance

    // Centred lines are stretched with blanks to the widest line.
    position = float4(0, 0, 0, 1);
    quads = font->LayoutText(position, float2(400, 100), float4(1, 1, 1, 1), "a a a a\naaaaaaaaa", 2, 0);
    ASSERT_EQ(quads.Size(), 16);
    EXPECT_FLOAT_EQ(PixelX(quads[6].corners[3].x()), PixelX(quads[15].corners[3].x()));

    // Codes up to 255 come from the fast table, later ones from the glyph map: 'é' has
    // its glyph, '€' falls back to '?'; a glyph added later is seen at once.
    position = float4(100, 50, 0, 1);
    quads = font->LayoutText(position, float2(500, 100), float4(1, 1, 1, 1), "\xc3\xa9\xe2\x82\xac", 0, 0);
    ASSERT_EQ(quads.Size(), 2);
    EXPECT_FLOAT_EQ(quads[0].uv[0].x(), 80.0f / 256.0f);
    EXPECT_FLOAT_EQ(PixelY(quads[0].corners[1].y()), 68.0f);  // its height 18
    EXPECT_FLOAT_EQ(quads[1].uv[0].x(), 60.0f / 256.0f);
    EXPECT_FLOAT_EQ(PixelX(quads[1].corners[0].x()), 113.0f);
    font->ParseLine("Char=\"x\";90,0,10,20,1,1", 99);
    position = float4(100, 50, 0, 1);
    quads = font->LayoutText(position, float2(500, 100), float4(1, 1, 1, 1), "x", 0, 0);
    ASSERT_EQ(quads.Size(), 1);
    EXPECT_FLOAT_EQ(quads[0].uv[0].x(), 90.0f / 256.0f);

    // With '?' missing too, unknown characters take no space.
    Write("plain", "Bitmap=p.dds\nChar=\"a\";0,0,10,20,0,0\n");
    RefPtr<Font> plain = Load("plain");
    position = float4(0, 0, 0, 1);
    quads = plain->LayoutText(position, float2(100, 100), float4(1, 1, 1, 1), "a%a", 0, 0);
    ASSERT_EQ(quads.Size(), 2);
    EXPECT_FLOAT_EQ(PixelX(quads[1].corners[0].x()), 10.0f);
}

// What a text drawing leaves in a stream: every vertex written (those handed to the flush
// function first) and the batches, texture and size.
struct StreamRecord {
    std::vector<UIVertex> vertices;
    std::vector<std::pair<const void*, int32_t>> batches;
};

void ExpectSameStream(const StreamRecord& a, const StreamRecord& b, const std::string& what) {
    ASSERT_EQ(a.vertices.size(), b.vertices.size()) << what;
    EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(UIVertex)), 0) << what;
    EXPECT_EQ(a.batches, b.batches) << what;
}

// One pass from text to vertices writes byte for byte what the quads give, with every
// alignment, rotated, transformed, sliced, through a stream that fills up mid-text, and
// keeps the same quads when asked.
TEST_F(FontTest, WritingInOnePassGivesTheVerticesOfTheQuads) {
    RefPtr<Font> font = Load();
    struct Case { const char* text; float width; int32_t alignment; float angle; int32_t capacity; bool slice; };
    const Case cases[] = {
        {"ab c\nWa'b `x", 500, 0, 0, UIVertexCapacity, false},
        {"aa bb cc aa bb cc aa", 70, 1, 0, UIVertexCapacity, false},
        {"a a a a\naaaaaaaaa\n\nb", 400, 2, 0, UIVertexCapacity, false},
        {"aa bb\ncc \xc3\xa9\xe2\x82\xac", 60, 8, 0, UIVertexCapacity, false},
        {"ab cab cab", 40, 4 | 1, 30, UIVertexCapacity, false},
        {"abc abc abc abc abc abc", 50, 0, 0, 60, false},    // the stream fills three times
        {"abc\n\n\n\n\n\n\n\n\n\nabc abc", 50, 2, 0, 42, false},  // glyph-less stretches near the end of room
        // Two-byte characters across the ends of room, one beyond the glyph table and a cut one.
        {"a\xc3\xa9\xc3\xa9" "b \xc3\xa9\xe2\x82\xac\xc3\xa9" "a\xc3\xa9\xc3\xa9 ab\xc3\xa9\xc3", 90, 2, 0, 42, false},
        {"abcabc", 500, 0, 0, UIVertexCapacity, true},       // a blank after every character
        {"\n\n", 500, 0, 0, UIVertexCapacity, false},        // no glyph at all
    };
    const matrix44 transforms[] = {
        matrix44(),
        matrix44(float4(1, 0, 0, 0), float4(0, 0.8f, 0, 0), float4(0, 0, 1, 0), float4(0.05f, -0.02f, 0, 1)),
        matrix44::rotationz(0.3f),
    };
    for (const Case& c : cases) {
        for (int32_t t = 0; t < 3; t++) {
            const std::string what = std::string(c.text) + ", alignment " + std::to_string(c.alignment) +
                                     ", transform " + std::to_string(t);
            fonts->SetAutoSlice(c.slice);
            // Both start behind 18 vertices of another texture, so the text begins mid-stream.
            auto draw = [&](auto write) {
                StreamRecord record;
                std::vector<UIVertex> vertices(size_t(c.capacity));
                Array<UIRenderBatch> batches;
                UIVertexStream stream;
                auto keep = [&](Array<UIRenderBatch>& done) {
                    for (const UIRenderBatch& batch : done) {
                        record.vertices.insert(record.vertices.end(), vertices.begin() + batch.firstVertex,
                                               vertices.begin() + batch.firstVertex + batch.vertexCount);
                        record.batches.emplace_back(batch.texture.Get(), batch.vertexCount);
                    }
                };
                stream.Begin(vertices.data(), c.capacity, &batches, keep, [&] { return vertices.data(); });
                std::fill_n(stream.Reserve(18, nullptr, nullptr), 18, UIVertex{});
                float4 position(30, 40, 0.25f, 1);
                const int32_t written = write(stream, position);
                keep(batches);
                record.vertices.push_back(UIVertex{position.x(), position.y(), float(written), 0, 0, 0, 0, 0, 0});
                return record;
            };
            const StreamRecord quads = draw([&](UIVertexStream& stream, float4& position) {
                Array<GlyphQuad> laid = font->LayoutText(position, float2(c.width, 100), float4(1, 0.5f, 0.25f, 0.75f),
                                                         c.text, c.alignment, c.angle);
                return font->BuildGlyphQuads(stream, laid, transforms[t]);
            });
            const StreamRecord direct = draw([&](UIVertexStream& stream, float4& position) {
                return font->WriteText(stream, position, float2(c.width, 100), float4(1, 0.5f, 0.25f, 0.75f), c.text,
                                       c.alignment, c.angle, transforms[t]);
            });
            ExpectSameStream(quads, direct, what);

            Array<GlyphQuad> kept(1, 1), expected;
            const StreamRecord keeping = draw([&](UIVertexStream& stream, float4& position) {
                float4 again = position;
                expected = font->LayoutText(again, float2(c.width, 100), float4(1, 0.5f, 0.25f, 0.75f), c.text,
                                            c.alignment, c.angle);
                return font->WriteText(stream, position, float2(c.width, 100), float4(1, 0.5f, 0.25f, 0.75f), c.text,
                                       c.alignment, c.angle, transforms[t], &kept);
            });
            ExpectSameStream(quads, keeping, what + ", kept");
            ASSERT_EQ(kept.Size(), expected.Size()) << what;
            EXPECT_EQ(std::memcmp(kept.begin(), expected.begin(), size_t(kept.Size()) * sizeof(GlyphQuad)), 0) << what;
        }
    }
    fonts->SetAutoSlice(false);
}

TEST_F(FontTest, NoQuadsWhileThePageLoadsAndExtentWithoutIt) {
    RefPtr<Font> font = Load("test_font", false);
    float4 position(0, 0, 0, 1);
    EXPECT_TRUE(font->LayoutText(position, float2(100, 100), float4(1, 1, 1, 1), "abc", 0, 0).IsEmpty());
    const float4 extent = font->GetTextExtent(10, 20, 500, 100, 0, "ab\nabc");
    EXPECT_FLOAT_EQ(extent.x(), 10.0f);
    EXPECT_FLOAT_EQ(extent.y(), 20.0f);
    EXPECT_FLOAT_EQ(extent.z(), 36.0f);
    EXPECT_FLOAT_EQ(extent.w(), 40.0f);
    const float4 empty = font->GetTextExtent(10, 20, 500, 100, 0, "");
    EXPECT_FLOAT_EQ(empty.z(), 0.0f);
    EXPECT_FLOAT_EQ(empty.w(), 20.0f);
}

TEST_F(FontTest, TheServerCachesLayoutsPerElementAndAppliesTheOneFontRule) {
    auto text = [](int32_t id, float x, const char* font) {
        return CoreUI::UIRenderData::TextBox(id, 3, point(x, 10, 0), point(300, 40, 0), 7, font,
                                             float4(1, 1, 1, 1), "abc", 0, 0);
    };
    std::vector<UIVertex> vertices(UIVertexCapacity);
    Array<UIRenderBatch> batches;
    UIVertexStream stream;
    stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);

    RefPtr<Font> font = fonts->LoadFont("test_font");
    EXPECT_EQ(fonts->DrawTextElement(stream, text(1, 10, "test_font"), 10.0f, matrix44()), 0);  // page loading
    font->GetPageTexture()->SetResource(UIRenderTest::LoadedTexture(256, 256).Get());
    EXPECT_EQ(fonts->DrawTextElement(stream, text(1, 10, "test_font"), 10.0f, matrix44()), 18);
    EXPECT_EQ(fonts->DrawTextElement(stream, text(1, 10, "test_font"), 10.0f, matrix44()), 18);
    EXPECT_EQ(fonts->FindCacheEntry(1)->layouts, 2);  // the same record is not laid out again
    fonts->DrawTextElement(stream, text(1, 11, "test_font"), 10.0f, matrix44());
    EXPECT_EQ(fonts->FindCacheEntry(1)->layouts, 3);
    EXPECT_FLOAT_EQ(vertices[0].z, 0.3f);

    // Two elements share the font; releasing the first keeps it in use, releasing the second
    // keeps it loaded for reuse: a text shown again draws with its page at once.
    fonts->DrawTextElement(stream, text(2, 10, "test_font"), 10.0f, matrix44());
    fonts->ReleaseTextCache(1);
    EXPECT_TRUE(fonts->GetReleasedFonts().IsEmpty());
    fonts->ReleaseTextCache(2);
    ASSERT_TRUE(fonts->HasFont("test_font"));
    EXPECT_EQ(fonts->GetReleasedFonts().Size(), 1);
    EXPECT_EQ(fonts->DrawTextElement(stream, text(3, 10, "test_font"), 10.0f, matrix44()), 18);
    EXPECT_TRUE(fonts->GetReleasedFonts().IsEmpty());  // in use again
    fonts->ReleaseTextCache(3);

    // Only so many released fonts stay: the one released longest ago goes first, and a font
    // released again counts from then.
    const char* const others[] = {"kept_a", "kept_b", "kept_c", "kept_d"};
    for (int32_t i = 0; i < 4; i++) fonts->DrawTextElement(stream, text(10 + i, 10, others[i]), 10.0f, matrix44());
    fonts->ReleaseTextCache(10);
    fonts->DrawTextElement(stream, text(20, 10, "test_font"), 10.0f, matrix44());
    fonts->ReleaseTextCache(20);  // now released after kept_a
    for (int32_t i = 1; i < 4; i++) fonts->ReleaseTextCache(10 + i);
    static_assert(QuarvelText::FontServer::KeptReleasedFonts == 4);
    EXPECT_FALSE(fonts->HasFont("kept_a"));
    EXPECT_NE(font->GetPageTexture(), nullptr) << "a kept font keeps its page";
    EXPECT_TRUE(fonts->HasFont("test_font"));
    for (const char* name : {"kept_b", "kept_c", "kept_d"}) EXPECT_TRUE(fonts->HasFont(name)) << name;
    EXPECT_EQ(fonts->GetReleasedFonts().Size(), 4);

    fonts->SetOneFontName("test_font");
    fonts->LoadFont("test_fo24");   // differs only in its last two characters: its own font
    fonts->LoadFont("other");        // redirected
    fonts->LoadFont("ab");           // too short to be redirected
    EXPECT_TRUE(fonts->HasFont("test_fo24"));
    EXPECT_TRUE(fonts->HasFont("test_font"));
    EXPECT_FALSE(fonts->HasFont("other"));
    EXPECT_TRUE(fonts->HasFont("ab"));
}

// A font loaded ahead of its texts counts as released until one draws with it, so one whose
// text never comes is unloaded like any other kept font; a loaded font is left as it is.
TEST_F(FontTest, APreloadedFontIsKeptLikeAReleasedOneUntilATextDrawsWithIt) {
    fonts->PreloadFont("test_font");
    ASSERT_TRUE(fonts->HasFont("test_font"));
    ASSERT_EQ(fonts->GetReleasedFonts().Size(), 1);
    // What a text's draw does: the font is in use now, its page asked for already.
    EXPECT_TRUE(fonts->LoadFont("test_font")->GetPageTexture().IsValid());
    EXPECT_TRUE(fonts->GetReleasedFonts().IsEmpty());
    fonts->PreloadFont("test_font");
    EXPECT_TRUE(fonts->GetReleasedFonts().IsEmpty());

    const char* const ahead[] = {"ahead_a", "ahead_b", "ahead_c", "ahead_d", "ahead_e"};
    for (const char* name : ahead) fonts->PreloadFont(name);
    EXPECT_FALSE(fonts->HasFont("ahead_a"));
    EXPECT_TRUE(fonts->HasFont("ahead_e"));
    EXPECT_TRUE(fonts->HasFont("test_font"));
}

// A text that changes at every draw (a counter) is written without keeping quads; once it
// stays the same it is laid out once more, keeps its quads and is drawn from them. Every
// draw writes what a fresh layout of its record gives.
TEST_F(FontTest, TheServerKeepsNoQuadsForATextThatChangesAtEveryDraw) {
    RefPtr<Font> font = Load();
    auto text = [](const char* value) {
        return CoreUI::UIRenderData::TextBox(1, 3, point(10, 10, 0), point(300, 40, 0), 7, "test_font",
                                             float4(1, 1, 1, 1), value, 0, 0);
    };
    struct Draw { const char* text; int32_t layouts; int32_t quads; };
    const Draw draws[] = {
        {"a", 1, 1}, {"ab", 2, 0}, {"abc", 3, 0}, {"abc", 4, 3}, {"abc", 4, 3}, {"ab", 5, 2}, {"ab", 5, 2},
    };
    std::vector<UIVertex> vertices(UIVertexCapacity), expected(UIVertexCapacity);
    Array<UIRenderBatch> batches, expectedBatches;
    UIVertexStream stream, expectedStream;
    for (const Draw& draw : draws) {
        stream.Begin(vertices.data(), UIVertexCapacity, &batches, nullptr, nullptr);
        const int32_t written = fonts->DrawTextElement(stream, text(draw.text), 10.0f, matrix44());
        const QuarvelText::FontServer::TextCacheEntry* entry = fonts->FindCacheEntry(1);
        EXPECT_EQ(entry->layouts, draw.layouts) << draw.text;
        EXPECT_EQ(entry->quads.Size(), draw.quads) << draw.text;

        expectedStream.Begin(expected.data(), UIVertexCapacity, &expectedBatches, nullptr, nullptr);
        float4 position(10, 10, 0.3f, 1);
        Array<GlyphQuad> quads = font->LayoutText(position, float2(300, 40), float4(1, 1, 1, 1), draw.text, 0, 0);
        ASSERT_EQ(written, font->BuildGlyphQuads(expectedStream, quads, matrix44())) << draw.text;
        EXPECT_EQ(std::memcmp(vertices.data(), expected.data(), size_t(written) * sizeof(UIVertex)), 0) << draw.text;
    }
}

TEST_F(FontTest, FuzzedFontFilesAndTextsAreReadSafely) {
    std::mt19937 random(99);
    const std::string alphabet = "Char=\"Bitmapwidthheight,;0123456789 \n\xc3\xa9\xe2\x82\xac\xf0";
    for (int round = 0; round < 300; round++) {
        std::string file(random() % 200, ' ');
        for (char& c : file) c = alphabet[random() % alphabet.size()];
        Write("fuzz", kFont + file);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        RefPtr<Font> font = fonts->LoadFont("fuzz");
        font->GetPageTexture()->SetResource(UIRenderTest::LoadedTexture(256, 256).Get());
        std::string text(random() % 40, ' ');
        for (char& c : text) c = char(random() % 256);
        float4 position(5, 5, 0, 1);
        font->LayoutText(position, float2(float(random() % 300), 100), float4(1, 1, 1, 1), text.c_str(),
                         int32_t(random() % 16), float(random() % 90));
        font->GetTextExtent(0, 0, float(random() % 300), 100, int32_t(random() % 16), text.c_str());
        fonts->Close();
        fonts->Open();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
