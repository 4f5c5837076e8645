// Tests of the font manager: fonts read from real ".fnt" files (tests/data/managers) under
// "fnt:", loaded once per name, the single font file of the configuration, and unloading
// at deactivation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/ioserver.h"
#include "managers/fontmanager.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace {

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(FontFolder());
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        manager_ = FontManager::Create();
        manager_->OnActivate();
    }
    void TearDown() override {
        manager_ = nullptr;
        ioServer_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }

    std::string FontFolder() const { return home_ + "/export_win32/fonts"; }
    /// Installs the fixture font `fixture` ("narrow" or "wide") as "fnt:<name>.fnt".
    void Install(const std::string& fixture, const std::string& name) {
        std::filesystem::copy_file(TestSupport::DataDir() / "managers" / (fixture + ".fnt"),
                                   FontFolder() + "/" + name + ".fnt",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    /// The width of the text as the fixture font itself measures it.
    float FixtureWidth(const std::string& fixture, const char* text) {
        Install(fixture, "reference");
        RefPtr<Font> font = Font::Create();
        font->SetFilePath("fnt:reference.fnt");
        font->LoadFromFile();
        return font->GetTextExtent(0, 0, 1024, 768, 0, text).z();
    }
    float Width(const char* text, const char* font) {
        return manager_->MeasureText(0, 0, 1024, 768, 0, text, font).z();
    }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<FontManager> manager_;
};

TEST_F(FontManagerTest, MeasuresInTheNamedFont) {
    const float narrow = FixtureWidth("narrow", "abba");
    const float wide = FixtureWidth("wide", "abba");
    ASSERT_GT(narrow, 0.0f);
    ASSERT_GT(wide, narrow);
    Install("narrow", "Aniron16");
    Install("wide", "BookmanOldStyle14");
    EXPECT_FLOAT_EQ(Width("abba", "Aniron16"), narrow);
    EXPECT_FLOAT_EQ(Width("abba", "BookmanOldStyle14"), wide);
    // The box and the alignment reach the font.
    const float4 extent = manager_->MeasureText(100, 50, 350, 100, 0, "ab", "Aniron16");
    EXPECT_FLOAT_EQ(extent.x(), 100.0f);
    EXPECT_FLOAT_EQ(extent.y(), 50.0f);
    EXPECT_GT(extent.w(), 0.0f);
}

TEST_F(FontManagerTest, AFontIsReadOncePerName) {
    Install("narrow", "Aniron16");
    const float first = Width("abba", "Aniron16");
    Font* font = manager_->FindFont("Aniron16");
    ASSERT_NE(font, nullptr);
    // Another file under the same name is not read: the held font answers.
    Install("wide", "Aniron16");
    EXPECT_FLOAT_EQ(Width("abba", "Aniron16"), first);
    EXPECT_EQ(manager_->FindFont("Aniron16"), font);
    EXPECT_EQ(manager_->GetNumFonts(), 1);
}

TEST_F(FontManagerTest, AMissingFontIsKeptWithoutGlyphsAndNotReadAgain) {
    testing::internal::CaptureStderr();
    const float4 extent = manager_->MeasureText(10, 20, 1024, 768, 0, "abba", "nowhere");
    manager_->MeasureText(10, 20, 1024, 768, 0, "abba", "nowhere");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(extent.z(), 0.0f);
    ASSERT_NE(manager_->FindFont("nowhere"), nullptr);
    EXPECT_EQ(manager_->FindFont("nowhere")->GetNumGlyphs(), 0);
    // One warning: the second measurement used the held font.
    const std::string warning = "'fnt:nowhere.fnt' cannot be read";
    const size_t at = warnings.find(warning);
    ASSERT_NE(at, std::string::npos) << warnings;
    EXPECT_EQ(warnings.find(warning, at + 1), std::string::npos) << warnings;
    // The file appearing later changes nothing while the font is held.
    Install("narrow", "nowhere");
    EXPECT_FLOAT_EQ(Width("abba", "nowhere"), 0.0f);
}

TEST_F(FontManagerTest, ASingleFontFileServesEveryNameUnderItsOwnEntry) {
    const float narrow = FixtureWidth("narrow", "abba");
    Install("narrow", "demo_sans_16");
    Install("wide", "BookmanOldStyle14");
    manager_->SetSingleFontName("demo_sans_16");
    // "Aniron16" has no file of its own, "BookmanOldStyle14" has one: both read the single font.
    EXPECT_FLOAT_EQ(Width("abba", "Aniron16"), narrow);
    EXPECT_FLOAT_EQ(Width("abba", "BookmanOldStyle14"), narrow);
    Font* aniron = manager_->FindFont("Aniron16");
    Font* bookman = manager_->FindFont("BookmanOldStyle14");
    ASSERT_NE(aniron, nullptr);
    ASSERT_NE(bookman, nullptr);
    EXPECT_NE(aniron, bookman);
    EXPECT_EQ(aniron->GetFilePath(), "fnt:demo_sans_16.fnt");
    EXPECT_EQ(bookman->GetFilePath(), "fnt:demo_sans_16.fnt");
    EXPECT_EQ(manager_->FindFont("demo_sans_16"), nullptr);
}

TEST_F(FontManagerTest, DeactivationUnloadsEveryFont) {
    Install("narrow", "Aniron16");
    const float narrow = Width("abba", "Aniron16");
    RefPtr<Font> held = manager_->FindFont("Aniron16");
    ASSERT_GT(held->GetNumGlyphs(), 0);
    manager_->OnDeactivate();
    EXPECT_FALSE(manager_->IsActive());
    EXPECT_EQ(held->GetNumGlyphs(), 0);
    EXPECT_EQ(manager_->GetNumFonts(), 0);
    // The next measurement reads the file again.
    Install("wide", "Aniron16");
    manager_->OnActivate();
    EXPECT_FLOAT_EQ(Width("abba", "Aniron16"), FixtureWidth("wide", "abba"));
    EXPECT_NE(Width("abba", "Aniron16"), narrow);
}

TEST_F(FontManagerTest, HoldsItsSingletonEntryAndIsCreatedByName) {
    EXPECT_EQ(FontManager::Instance(), manager_.Get());
    EXPECT_STREQ(FontManager::RTTI.GetFourCC().AsString().AsCharPtr(), "FONT");
    manager_ = nullptr;
    EXPECT_FALSE(FontManager::HasInstance());
    RefPtr<Core::RefCounted> created = Factory::Instance()->Create("FontManager");
    ASSERT_TRUE(created.IsValid());
    EXPECT_EQ(FontManager::Instance(), created.Get());
}

}  // namespace
