// The text input: a press posts the release event and activates it; typed UTF-8 text is
// filtered by the allowed set and limited by the field's width; Backspace removes whole
// characters; Enter ends the input; what it holds survives the profile file unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/elements/textinput.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/uievent.h"
#include "coreui/window.h"
#include "foundation/messaging/port.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/textspartner.h"
#include "tests/coreui/elements/elementfixture.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace TextInputTest {

// Measures every text as `width` pixels wide, or 10 pixels a character when width < 0.
class Fonts : public Core::RefCounted, public Script::FontPartner {
    VANTRIS_DECLARE_CLASS(Fonts)
public:
    float4 MeasureText(float x, float y, float, float, int32_t, const String& text, const String&) override {
        int32_t characters = 0;
        for (const char* p = text.AsCharPtr(); *p; p++) characters += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        return float4(x, y, width < 0 ? 10.0f * float(characters) : width, 20.0f);
    }
    float width = -1.0f;
};

// The texts manager as the field sees it: one known text with its font, any other id the
// not-found text without a font.
class Texts : public Core::RefCounted, public Script::TextsPartner {
public:
    static constexpr const char* KnownId = "7e570000-0000-4000-8000-0000000000b1";
    String GetLocalisation() override { return "English"; }
    void LoadLocalisation() override {}
    const String& GetText(const Guid& id) const override {
        static const String known("Your name");
        static const String notFound("!TEXT ID NOT FOUND!");
        return id == Guid::FromString(KnownId) ? known : notFound;
    }
    String GetNotFoundText() const override { return "!TEXT ID NOT FOUND!"; }
    String GetTextFont(const Guid& id) const override {
        return id == Guid::FromString(KnownId) ? String("demo_serif_24") : String();
    }
};

// Keeps the types of the UIEvents its window sends.
class EventLog : public Messaging::Dispatcher {
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(CoreUI::UIEvent::Id)) types.push_back(static_cast<CoreUI::UIEvent*>(msg.Get())->GetType());
    }
    std::vector<int32_t> types;
};

}  // namespace TextInputTest

VANTRIS_IMPLEMENT_CLASS(TextInputTest::Fonts, "TTIF", Core::RefCounted)
VANTRIS_REGISTER_CLASS(TextInputTest::Fonts);

namespace {

using CoreUI::TextInput;

class TextInputFixture : public UiWorld::UiTest {
protected:
    void SetUp() override {
        UiWorld::UiTest::SetUp();
        fonts = TextInputTest::Fonts::Create();
        Script::Partners::RegisterService("FontManager", fonts.Get());
        input = TextInput::Create();
        input->SetPosition(float2(512, 300));
        input->SetSize(float2(200, 40));
        input->SetText("");
        input->Register();
    }
    void TearDown() override {
        Script::Partners::UnregisterService("FontManager");
        input = nullptr;
        UiWorld::UiTest::TearDown();
    }
    void Type(const char* utf8) { input->HandleKeys(false, false, String(utf8)); }

    RefPtr<TextInputTest::Fonts> fonts;
    RefPtr<TextInput> input;
};

TEST_F(TextInputFixture, OnlyTheAllowedCharactersAreTaken) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"Anna", "Anna"},
        {"1", ""},                        // a digit alone
        {"a1", "a"},                      // with a letter: the letter only
        {"J. R.", "J R"},                 // punctuation dropped, blanks kept
        {"\xD0\x96\xD0\xB0\xD0\xBD", "\xD0\x96\xD0\xB0\xD0\xBD"},  // Жан
        {"\xD1\x8E\xD0\xAE", "\xD0\xAE"},  // ю refused, Ю taken
        {"\xD1\x96\xD1\x97", "\xD1\x96"},  // і taken, ї refused
        {"\xC3\xA9z", "z"},                // é is not in the set
        {"a\x08\x0D", "a"},                // control characters of Backspace and Enter
        {"\xFF\xD0", ""},                  // malformed bytes
    };
    for (const Case& c : cases) {
        input->SetText("");
        Type(c.typed);
        EXPECT_EQ(std::string(input->GetText().AsCharPtr()), c.kept) << c.typed;
    }
}

TEST_F(TextInputFixture, TypingStopsAtTheFieldWidthLessThirtyPixels) {
    // A 200-pixel field takes text up to 170 pixels wide.
    struct Case {
        float measured;
        bool taken;
    };
    for (const Case c : {Case{170.0f, true}, Case{171.0f, false}}) {
        input->SetText("ab");
        fonts->width = c.measured;
        Type("c");
        EXPECT_EQ(input->GetText() == "abc", c.taken) << c.measured;
    }
    // A frame's typing goes in whole or not at all.
    fonts->width = -1.0f;
    input->SetText("abcdefghijklmno");  // 150 pixels
    Type("xyz");                        // 180 would be too wide
    EXPECT_EQ(input->GetText(), "abcdefghijklmno");
    Type("xy");
    EXPECT_EQ(input->GetText(), "abcdefghijklmnoxy");
}

TEST_F(TextInputFixture, BackspaceRemovesWholeCharactersAndEnterEndsTheInput) {
    input->SetText("a\xD0\x96\xD1\x96");  // aЖі
    input->HandleKeys(true, false, String("b"));  // Backspace wins over typing in its frame
    EXPECT_EQ(std::string(input->GetText().AsCharPtr()), "a\xD0\x96");
    input->HandleKeys(true, false, String());
    input->HandleKeys(true, false, String());
    EXPECT_EQ(input->GetText(), "");
    input->HandleKeys(true, false, String());
    EXPECT_EQ(input->GetText(), "");

    RefPtr<CoreUI::Window> window = CoreUI::Window::Create();
    RefPtr<TextInputTest::EventLog> events = new TextInputTest::EventLog;
    window->SetDispatcher(events.Cast<Messaging::Dispatcher>());
    input->SetWindow(window);
    const float2 inside(512 / 1024.0f, 300 / 768.0f);
    input->OnLeftDown(float2(0.9f, 0.9f));
    EXPECT_FALSE(input->IsActive());  // a press elsewhere
    input->OnLeftDown(inside);
    EXPECT_TRUE(input->IsActive());
    input->OnLeftUp(inside);
    EXPECT_EQ(events->types, (std::vector<int32_t>{12, 12, 12}));  // the press posts a release
    input->HandleKeys(false, true, String("x"));
    EXPECT_FALSE(input->IsActive());
    EXPECT_EQ(input->GetText(), "");
}

TEST_F(TextInputFixture, TypedTextSurvivesTheProfileFileUnchanged) {
    TestSupport::TempDir temp;
    setenv("XDG_DATA_HOME", temp.Path().c_str(), 1);
    RefPtr<IO::IoServer> io = IO::IoServer::Create();
    UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
    std::filesystem::create_directories(temp.Path() / "Tamblix" / "QuarvelWorld" / "player_1");
    Type("\xD0\x86\xD0\xB2\xD0\xB0\xD0\xBD Ann");  // Іван Ann: І is refused
    const String typed = input->GetText();
    EXPECT_EQ(std::string(typed.AsCharPtr()), "\xD0\xB2\xD0\xB0\xD0\xBD Ann");
    RefPtr<UserProfile> profile = UserProfile::Create();
    ASSERT_TRUE(profile->SetName("player_1"));
    profile->SetString("nickname", typed);
    ASSERT_TRUE(profile->Save());
    RefPtr<UserProfile> loaded = UserProfile::Create();
    ASSERT_TRUE(loaded->SetName("player_1"));
    ASSERT_TRUE(loaded->Load(String()));
    EXPECT_EQ(loaded->GetAttr("nickname").GetString(), typed);
    io = nullptr;
    unsetenv("XDG_DATA_HOME");
}

TEST_F(TextInputFixture, TheTextIsDrawnAboveTheInvisibleField) {
    input->SetColor(float4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(input->GetColor().w(), 0.0f);
    EXPECT_FLOAT_EQ(input->GetTextColor().y(), 0.5f);
    input->SetText("Anna");
    input->Render();
    renderer->Flush();
    const auto lists = UiWorld::Recorded<CoreUI::RenderUIElements>(handler);
    ASSERT_EQ(lists.size(), 1u);
    bool found = false;
    for (const CoreUI::UIRenderData& record : lists[0]->records) {
        if (record.id != input->GetTextRenderId()) continue;
        found = true;
        EXPECT_EQ(record.kind, 2);
        EXPECT_EQ(record.Extras().text, "Anna");
        EXPECT_FLOAT_EQ(record.corners[0].x(), 412.0f);  // top-left of the field
        EXPECT_FLOAT_EQ(record.corners[0].y(), 280.0f);
    }
    EXPECT_TRUE(found);
    EXPECT_NE(input->GetTextRenderId(), input->GetRenderId());
}

class TextInputLayoutTest : public ElementTests::ElementTest {
protected:
    void TearDown() override {
        Script::Partners::UnregisterService("TextsManager");
        ElementTests::ElementTest::TearDown();
    }
    RefPtr<TextInput> LoadInput(const std::string& attributes) {
        return Child<TextInput>(Load("<TextInput id=\"i\" size=\"200,40\" " + attributes + "/>"), "i");
    }
};

TEST_F(TextInputLayoutTest, LayoutAttributesGiveTextFontAndAlignment) {
    RefPtr<TextInputTest::Texts> texts(new TextInputTest::Texts);
    Script::Partners::RegisterService("TextsManager", texts.Get());
    struct Case {
        std::string attributes;
        const char* text;
        const char* font;
        int32_t align;
    };
    const Case cases[] = {
        {"", "Hello !!!", "default", 0},
        // The font of the text, as the texts manager names it.
        {"guid=\"" + std::string(TextInputTest::Texts::KnownId) + "\" align=\"10\"", "Your name", "demo_serif_24", 10},
        // A text without a font of its own: the default font.
        {"guid=\"\" align=\"\"", "!TEXT ID NOT FOUND!", "default", 0},
    };
    for (const Case& c : cases) {
        RefPtr<TextInput> input = LoadInput(c.attributes);
        EXPECT_STREQ(input->GetText().AsCharPtr(), c.text) << c.attributes;
        EXPECT_STREQ(input->GetFont().AsCharPtr(), c.font) << c.attributes;
        EXPECT_EQ(input->GetAlign(), c.align) << c.attributes;
        manager_->DetachAllWindows();
    }
    // Without a texts manager: no text, the default font.
    Script::Partners::UnregisterService("TextsManager");
    RefPtr<TextInput> input = LoadInput("guid=\"" + std::string(TextInputTest::Texts::KnownId) + "\"");
    EXPECT_TRUE(input->GetText().IsEmpty());
    EXPECT_STREQ(input->GetFont().AsCharPtr(), "default");
}

}  // namespace
