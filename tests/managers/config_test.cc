// Tests of the configuration manager: "root:export/config.xml" read from a real file
// (tests/data/managers/config.xml) and from small files for the damaged cases, the setters,
// the font settings handed on at activation, and the manager as the running game's
// "ConfigManager" that the blueprints create and scripts find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/featureunit.h"
#include "game/gameserver.h"
#include "io/ioserver.h"
#include "managers/configmanager.h"
#include "managers/fontmanager.h"
#include "script/partners.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "uirender/fontserver.h"

namespace {

class ConfigManagerTest : public ::testing::Test {
protected:
    // Each test gets a fresh temp home with an export folder, and VANTRIS_HOME points at it.
    // Writing home_/export/config.xml is then what the default load reads.
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(home_ + "/export");
        // The last argument 1 overwrites any value already set, so the test never reads a real
        // home.
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        config_ = ConfigManager::Create();
    }
    void TearDown() override {
        // The manager is released before the IO server it was created after, and only then is the
        // variable unset.
        config_ = nullptr;
        ioServer_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }

    /// Makes the fixture the game's "root:export/config.xml".
    void UseFixture() {
        // overwrite_existing lets a test call this after UseSection, or twice, and still get the
        // fixture.
        std::filesystem::copy_file(TestSupport::DataDir() / "managers" / "config.xml", home_ + "/export/config.xml",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    /// A configuration file of one section "s" holding the given elements.
    void UseSection(const std::string& elements) {
        TestSupport::WriteBytes(home_ + "/export/config.xml", "<?xml version=\"1.0\"?>\n<Config><section title=\"s\">" +
                                                                  elements + "</section></Config>\n");
    }
    /// Loads the default file; true when it was read. The console output is kept.
    bool LoadDefault() {
        testing::internal::CaptureStdout();
        // An empty String selects the default file. The captured output is kept so a test can
        // check the "Loading config" line.
        const bool loaded = config_->Load(String());
        printed_ = testing::internal::GetCapturedStdout();
        return loaded;
    }
    std::string Text(const char* section, const char* attr) const {
        return config_->GetString(section, attr).AsCharPtr();
    }
    static void ExpectFloat4(const float4& value, float x, float y, float z, float w) {
        EXPECT_FLOAT_EQ(value.x(), x);
        EXPECT_FLOAT_EQ(value.y(), y);
        EXPECT_FLOAT_EQ(value.z(), z);
        EXPECT_FLOAT_EQ(value.w(), w);
    }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<ConfigManager> config_;
    std::string printed_;
};

TEST_F(ConfigManagerTest, WithoutTheFileNothingIsLoadedAndEveryCallerKeepsItsDefault) {
    EXPECT_FALSE(LoadDefault());
    // The path is empty, so the printed line ends right after "Loading config ".
    EXPECT_NE(printed_.find("Loading config \n"), std::string::npos) << printed_;
    EXPECT_FALSE(config_->IsLoaded());
    EXPECT_FALSE(config_->HasSection("game"));
    EXPECT_FALSE(config_->HasAttr("sounds", "empty_click"));
    // What a guarded caller does: its own default stays.
    String sound = "click_empty_2";
    if (config_->HasAttr("sounds", "empty_click")) sound = config_->GetString("sounds", "empty_click");
    EXPECT_EQ(sound, "click_empty_2");
}

TEST_F(ConfigManagerTest, ReadsEveryValueType) {
    // All expected values come from tests/data/managers/config.xml, so changing that file means
    // changing these checks.
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    EXPECT_TRUE(config_->IsLoaded());

    EXPECT_EQ(Text("default", "buttonfont"), "Aniron16");
    EXPECT_TRUE(config_->HasAttr("default", "empty"));
    EXPECT_EQ(Text("default", "empty"), "");
    // Bool words in any letter case; numbers read up to the first character that is none.
    EXPECT_TRUE(config_->GetBool("default", "auto_slice_text"));
    EXPECT_FALSE(config_->GetBool("game", "windowed"));
    EXPECT_EQ(config_->GetInt("default", "particlesnum"), 12);
    EXPECT_FLOAT_EQ(config_->GetFloat("game", "game_width"), 800.5f);
    EXPECT_FLOAT_EQ(config_->GetFloat("game", "game_height"), 0.0f);
    // Three numbers leave the fourth 0; blanks and tabs separate as commas do.
    ExpectFloat4(config_->GetFloat4("switchspot", "text_colour"), 255, 128, 0, 0);
    ExpectFloat4(config_->GetFloat4("switchspot", "cursoroffset"), 255, 128, 0, 255);
    ExpectFloat4(config_->GetFloat4("switchspot", "short"), 1, 2, 0, 0);
}

TEST_F(ConfigManagerTest, TypesWithoutAReadableValueArePresentWithoutOne) {
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    for (const char* attr : {"id", "list", "m"}) {
        SCOPED_TRACE(attr);
        EXPECT_TRUE(config_->HasAttr("odd", attr));
        // No value of any type: the getters answer as the base class does.
        EXPECT_EQ(Text("odd", attr), "TODO");
        EXPECT_EQ(config_->GetInt("odd", attr), 0);
        EXPECT_TRUE(config_->GetBool("odd", attr));
    }
}

TEST_F(ConfigManagerTest, SectionsAreMergedByTitleAndEmptyOnesAreNotCreated) {
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    // "hollow" is in the file with no attributes, and is not created as a section.
    EXPECT_FALSE(config_->HasSection("hollow"));
    // The second "game" element adds to the first one.
    EXPECT_TRUE(config_->HasAttr("game", "game_width"));
    EXPECT_EQ(config_->GetInt("game", "levels"), -3);
    const Array<String>& titles = config_->GetSectionTitles();
    const Array<String>& types = config_->GetSectionTypes();
    // Four titles in order of first appearance. The repeated "game" and the empty "hollow" add
    // nothing.
    ASSERT_EQ(titles.Size(), 4);
    ASSERT_EQ(types.Size(), 4);
    // Pairs of title and type. Only "default" declares a type, "Startup"; the others have an empty
    // type.
    const char* const expected[][2] = {{"default", "Startup"}, {"game", ""}, {"switchspot", ""}, {"odd", ""}};
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(titles[i], expected[i][0]);
        EXPECT_EQ(types[i], expected[i][1]);
    }
}

TEST_F(ConfigManagerTest, TitlesAreCaseSensitive) {
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    EXPECT_TRUE(config_->HasSection("default"));
    EXPECT_FALSE(config_->HasSection("Default"));
    EXPECT_FALSE(config_->HasAttr("Default", "buttonfont"));
    EXPECT_FALSE(config_->HasAttr("default", "ButtonFont"));
    // An attribute of another section is not found.
    EXPECT_FALSE(config_->HasAttr("game", "buttonfont"));
}

TEST_F(ConfigManagerTest, TheLaterOfTwoEqualTitlesAnswersAndASetterReplacesIt) {
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    EXPECT_EQ(Text("odd", "twice"), "second");
    // The type argument is empty and the value still replaces the loaded one.
    config_->SetString("odd", "twice", "third", "");
    EXPECT_EQ(Text("odd", "twice"), "third");
}

TEST_F(ConfigManagerTest, RootWithoutSectionsLoadsEmpty) {
    // A bare Config root counts as a successful load, even though it yields no sections.
    TestSupport::WriteBytes(home_ + "/export/config.xml", "<?xml version=\"1.0\"?>\n<Config/>\n");
    EXPECT_TRUE(LoadDefault());
    EXPECT_TRUE(config_->IsLoaded());
    EXPECT_EQ(config_->GetSectionTitles().Size(), 0);
}

TEST_F(ConfigManagerTest, ALoadAddsToWhatIsLoaded) {
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    const std::string other = temp_.File("other.xml");
    // The second file adds "mode" to the existing "game" section and appends a new "extra" section
    // of type "More".
    TestSupport::WriteBytes(other,
                            "<Config><section title=\"game\"><attrName type=\"string\" title=\"mode\" value=\"easy\"/>"
                            "</section><section title=\"extra\" type=\"More\"><attrName type=\"int\" title=\"n\" "
                            "value=\"7\"/></section></Config>");
    EXPECT_TRUE(config_->Load(other.c_str()));
    EXPECT_EQ(Text("game", "mode"), "easy");
    // The value from the first load is still there, so the second load merged rather than
    // replaced.
    EXPECT_FLOAT_EQ(config_->GetFloat("game", "game_width"), 800.5f);
    EXPECT_EQ(config_->GetInt("extra", "n"), 7);
    EXPECT_EQ(config_->GetSectionTitles().Back(), "extra");
    EXPECT_EQ(config_->GetSectionTypes().Back(), "More");
    // A named file that does not exist leaves everything as it was.
    EXPECT_FALSE(config_->Load(temp_.File("missing.xml").c_str()));
    EXPECT_TRUE(config_->IsLoaded());
}

TEST_F(ConfigManagerTest, SettersReplaceAddAndCreateSections) {
    UseFixture();
    ASSERT_TRUE(LoadDefault());
    // Replacing gives the value the setter's type.
    config_->SetInt("default", "buttonfont", 5, "ignored");
    EXPECT_EQ(config_->GetInt("default", "buttonfont"), 5);
    EXPECT_EQ(Text("default", "buttonfont"), "TODO");
    config_->SetFloat("game", "speed", 1.5f, "");
    EXPECT_FLOAT_EQ(config_->GetFloat("game", "speed"), 1.5f);
    // A new attribute in an existing section does not change the section count.
    EXPECT_EQ(config_->GetSectionTitles().Size(), 4);

    // A setter on an unknown title creates the section with the given type. The later SetFloat4
    // with "Other" leaves that type as "Fresh", as the Back check shows.
    config_->SetBool("new", "flag", false, "Fresh");
    config_->SetFloat4("new", "colour", float4(1, 2, 3, 4), "Other");
    EXPECT_FALSE(config_->GetBool("new", "flag"));
    ExpectFloat4(config_->GetFloat4("new", "colour"), 1, 2, 3, 4);
    EXPECT_EQ(config_->GetSectionTitles().Size(), 5);
    EXPECT_EQ(config_->GetSectionTitles().Back(), "new");
    EXPECT_EQ(config_->GetSectionTypes().Back(), "Fresh");
    // Nothing is written back.
    EXPECT_FALSE(config_->Save());
}

TEST_F(ConfigManagerTest, AbsentEntriesAnswerAsTheBaseClass) {
    // Nothing is loaded here, so each getter gives the base class's fixed answer.
    EXPECT_EQ(Text("none", "none"), "TODO");
    EXPECT_EQ(config_->GetInt("none", "none"), 0);
    EXPECT_FLOAT_EQ(config_->GetFloat("none", "none"), 0.0f);
    EXPECT_TRUE(config_->GetBool("none", "none"));
    ExpectFloat4(config_->GetFloat4("none", "none"), 0, 0, 0, 0);
}

TEST_F(ConfigManagerTest, BadFilesAreFatal) {
    // Cases: XML cut off mid-section, a root other than Config, and a section without a title.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<Config><section title=\"s\">", "failed to open stream as XML"},
        {"<?xml version=\"1.0\"?>\n<Settings/>", "XmlReader::SetToNode\\(/Config\\)"},
        {"<Config><section><attrName type=\"int\" title=\"a\" value=\"1\"/></section></Config>",
         "attribute 'title' doesn't exist on node 'section'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TestSupport::WriteBytes(home_ + "/export/config.xml", c.file);
        // EXPECT_DEATH runs Load in a child process, so the fixture's manager is unchanged between
        // cases. The messages are regular expressions, hence the escaped parentheses.
        EXPECT_DEATH(config_->Load(String()), c.error);
    }
}

TEST_F(ConfigManagerTest, UnknownTypesAndBadValuesAreFatal) {
    const struct {
        const char* element;
        const char* error;
    } cases[] = {
        {"<attrName type=\"Int\" title=\"a\" value=\"1\"/>", "Variant::StringToType\\(\\): invalid type string 'Int'!"},
        {"<attrName type=\"colour\" title=\"a\" value=\"1\"/>", "invalid type string 'colour'!"},
        {"<attrName type=\"void\" title=\"a\" value=\"1\"/>", "Variant Type Void!"},
        {"<attrName type=\"object\" title=\"a\" value=\"1\"/>", "Variant Type not supported by userprofile!"},
        {"<attrName type=\"bool\" title=\"a\" value=\"1\"/>", "Invalid string value for bool!"},
        {"<attrName type=\"string\" title=\"a\"/>", "attribute 'value' doesn't exist on node 'attrName'"},
        {"<attrName title=\"a\" value=\"1\"/>", "attribute 'type' doesn't exist on node 'attrName'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        UseSection(c.element);
        EXPECT_DEATH(config_->Load(String()), c.error);
    }
}

TEST_F(ConfigManagerTest, ActivationHandsTheFontSettingsOn) {
    UseFixture();
    // The font server and font manager must exist before activation, because OnActivate hands its
    // settings to them.
    RefPtr<QuarvelText::FontServer> fontServer = QuarvelText::FontServer::Create();
    RefPtr<FontManager> fonts = FontManager::Create();
    testing::internal::CaptureStdout();
    // OnActivate loads the default file itself; there is no LoadDefault here. Its output is
    // captured only to keep the test quiet.
    config_->OnActivate();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(config_->IsActive());
    EXPECT_TRUE(config_->IsLoaded());
    EXPECT_TRUE(fontServer->GetAutoSlice());
    EXPECT_EQ(fontServer->GetOneFontName(), "narrow");
    EXPECT_EQ(fonts->GetSingleFontName(), "narrow");
    config_->OnDeactivate();
    EXPECT_FALSE(config_->IsActive());
    // The tables stay.
    EXPECT_TRUE(config_->HasSection("default"));
}

TEST_F(ConfigManagerTest, WithoutFontSettingsTheFontsKeepTheirOwn) {
    // Section "s" has no font settings, so both font objects keep their own values: auto-slice off
    // and no font name.
    UseSection("<attrName type=\"string\" title=\"x\" value=\"y\"/>");
    RefPtr<QuarvelText::FontServer> fontServer = QuarvelText::FontServer::Create();
    RefPtr<FontManager> fonts = FontManager::Create();
    testing::internal::CaptureStdout();
    config_->OnActivate();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fontServer->GetAutoSlice());
    EXPECT_EQ(fontServer->GetOneFontName(), "");
    EXPECT_EQ(fonts->GetSingleFontName(), "");

    // Without a font server or font manager the settings go nowhere, and nothing fails.
    fontServer = nullptr;
    fonts = nullptr;
    UseFixture();
    // The comma operator releases the fixture's manager before creating a second one. The class
    // tracks a single instance, as HasInstance shows.
    RefPtr<ConfigManager> alone = (config_ = nullptr, ConfigManager::Create());
    testing::internal::CaptureStdout();
    alone->OnActivate();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(alone->IsLoaded());
}

TEST_F(ConfigManagerTest, TheBlueprintsCreateItAndScriptsFindIt) {
    UseFixture();
    config_ = nullptr;
    // Releasing the fixture's manager clears the instance, so the one made below is the only one.
    EXPECT_FALSE(ConfigManager::HasInstance());
    RefPtr<Game::GameServer> gameServer = Game::GameServer::Create();
    gameServer->Open();
    RefPtr<FeatureUnit> unit = FeatureUnit::Create();
    gameServer->AttachFeatureUnit(unit.Get());
    // The factory makes the manager from its class name and returns a raw pointer, which RefPtr
    // then holds.
    RefPtr<Game::Manager> created = static_cast<Game::Manager*>(Factory::Instance()->Create("ConfigManager"));
    ASSERT_TRUE(created.IsValid());
    EXPECT_STREQ(ConfigManager::RTTI.GetFourCC().AsString().AsCharPtr(), "CONF");
    testing::internal::CaptureStdout();
    // Attaching to a unit of an opened game server activates the manager, and activation loads the
    // fixture file.
    unit->AttachManager(created);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(ConfigManager::Instance(), created.Get());
    // The manager is found by name and dynamic_cast checks its real type. The value read back
    // proves it holds the loaded file.
    auto* found = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetString("default", "buttonfont"), "Aniron16");

    // Closing the game server deactivates the manager.
    gameServer->Close();
    EXPECT_FALSE(created->IsActive());
    created = nullptr;
    unit = nullptr;
    gameServer = nullptr;
    // The instance is cleared only once every reference to the manager has been dropped.
    EXPECT_FALSE(ConfigManager::HasInstance());
}

}  // namespace
