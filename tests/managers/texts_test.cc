// Tests of the texts manager: the texts table "export:texts.xml" read from real SpreadsheetML
// files (tests/data/managers), the localisation from a static database made by sqlite3, and
// the manager as the running game's "TextsManager" partner that scripts reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/dbserver.h"
#include "game/featureunit.h"
#include "game/gameserver.h"
#include "io/ioserver.h"
#include "managers/textsmanager.h"
#include "script/conditions/islocalisation.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"
#include "tests/db/dbfixture.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

const char* const NotFound = "!TEXT ID NOT FOUND!";

/// Ids of tests/data/managers/texts.xml: "a0000000-0000-4000-8000-" and 12 hex digits.
Guid Id(int n) {
    char text[40];
    std::snprintf(text, sizeof(text), "a0000000-0000-4000-8000-%012x", n);
    return Guid::FromString(text);
}

class TextsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(home_ + "/export/db");
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        dbServer_ = Db::DbServer::Create();
    }
    void TearDown() override {
        manager_ = nullptr;
        dbServer_->CloseDatabases();
        dbServer_ = nullptr;
        ioServer_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }

    /// Makes the fixture (or the given bytes) the game's "export:texts.xml".
    void UseTableFixture(const char* name) {
        std::filesystem::copy_file(TestSupport::DataDir() / "managers" / name, home_ + "/export/texts.xml",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void UseTableBytes(const std::string& bytes) { TestSupport::WriteBytes(home_ + "/export/texts.xml", bytes); }
    /// A static database made of the SQL, opened as the game opens it.
    void UseStaticDatabase(const std::string& sql) {
        if (dbServer_->HasStaticDatabase()) dbServer_->CloseStaticDatabase();
        const std::string file = home_ + "/export/db/static.db4";
        std::filesystem::remove(file);
        ASSERT_EQ(DbTest::Sqlite(file, "CREATE TABLE _Unrelated (Id TEXT);\n" + sql), "");
        ASSERT_TRUE(dbServer_->OpenStaticDatabase("export:db/static.db4"));
    }
    /// A new manager, activated; the warnings it printed are kept.
    void Activate() {
        manager_ = TextsManager::Create();
        testing::internal::CaptureStderr();
        manager_->OnActivate();
        warnings_ = testing::internal::GetCapturedStderr();
    }
    std::string Text(const Guid& id) const { return manager_->GetText(id).AsCharPtr(); }
    std::string Font(const Guid& id) const { return manager_->GetTextFont(id).AsCharPtr(); }
    std::string WindowType(const Guid& id) const { return manager_->GetTextWindowType(id).AsCharPtr(); }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Db::DbServer> dbServer_;
    RefPtr<TextsManager> manager_;
    std::string warnings_;
};

TEST_F(TextsManagerTest, LoadsEveryWorksheetWithItsOwnHeader) {
    UseTableFixture("texts.xml");
    Activate();
    // Columns in any order; "Text" is not "text".
    EXPECT_EQ(Text(Id(1)), "Welcome & good luck");
    EXPECT_EQ(WindowType(Id(1)), "NPC");
    EXPECT_EQ(Font(Id(1)), "serif");
    // Upper-case hex digits are the same id.
    EXPECT_EQ(Text(Id(10)), "Shouted");
    EXPECT_EQ(Text(Guid()), "nil");
    // The second worksheet has neither "WindowType" nor "font": both read as empty.
    EXPECT_EQ(Text(Id(5)), "Start a new game");
    EXPECT_EQ(WindowType(Id(5)), "");
    EXPECT_EQ(Font(Id(5)), "");
}

TEST_F(TextsManagerTest, RowWithoutTextKeepsItsFontAndWindowType) {
    UseTableFixture("texts.xml");
    Activate();
    EXPECT_EQ(Text(Id(2)), NotFound);
    EXPECT_EQ(Font(Id(2)), "sans");
    EXPECT_EQ(WindowType(Id(2)), "Hero");
}

TEST_F(TextsManagerTest, UnknownIdGivesTheNotFoundText) {
    UseTableFixture("texts.xml");
    Activate();
    EXPECT_EQ(manager_->GetText(Id(99)), manager_->GetNotFoundText());
    EXPECT_EQ(manager_->GetNotFoundText(), NotFound);
    EXPECT_EQ(Font(Id(99)), "");
    EXPECT_EQ(WindowType(Id(99)), "");
}

TEST_F(TextsManagerTest, RowsWhoseIdIsNoUuidAreSkipped) {
    UseTableFixture("texts.xml");
    Activate();
    // Empty ids, plain words and ids with three or five '-' are skipped silently; an id with
    // four '-' that is still not a UUID is skipped with a warning naming file, sheet and row.
    EXPECT_EQ(warnings_.find("intro"), std::string::npos) << warnings_;
    EXPECT_EQ(warnings_.find("000000000003"), std::string::npos) << warnings_;
    EXPECT_NE(warnings_.find("'export:texts.xml', worksheet 'Story', row 9: id "
                             "'a0000000-0000-4000-8000-00000000000g' is not a valid UUID"),
              std::string::npos)
        << warnings_;
    // The bad id did not land under the nil Guid, whose own row comes later.
    EXPECT_EQ(Text(Guid()), "nil");
    EXPECT_EQ(Font(Guid()), "");
}

TEST_F(TextsManagerTest, FirstRowOfARepeatedIdAnswers) {
    UseTableFixture("texts.xml");
    Activate();
    EXPECT_EQ(Text(Id(1)), "Welcome & good luck");
    EXPECT_EQ(Font(Id(1)), "serif");
    EXPECT_EQ(WindowType(Id(1)), "NPC");
    // Loading the table again adds its rows behind the first ones: still the first answers.
    manager_->LoadTextTable("texts.xml");
    EXPECT_EQ(Text(Id(1)), "Welcome & good luck");
    EXPECT_EQ(Font(Id(1)), "serif");
}

TEST_F(TextsManagerTest, WorksheetWithoutIdOrTextColumnIsSkippedWithOneWarning) {
    UseTableFixture("texts.xml");
    Activate();
    EXPECT_EQ(Text(Id(6)), NotFound);
    EXPECT_EQ(Font(Id(6)), "");
    const std::string warning = "worksheet 'Notes' of 'export:texts.xml' has no \"text\" column, skipped!";
    const size_t at = warnings_.find(warning);
    ASSERT_NE(at, std::string::npos) << warnings_;
    EXPECT_EQ(warnings_.find(warning, at + 1), std::string::npos) << warnings_;
    // The empty worksheet "Blank" says nothing.
    EXPECT_EQ(warnings_.find("Blank"), std::string::npos) << warnings_;
}

TEST_F(TextsManagerTest, DeactivationDropsTextsButKeepsFontsAndWindowTypes) {
    UseTableFixture("texts.xml");
    Activate();
    manager_->OnDeactivate();
    EXPECT_FALSE(manager_->IsActive());
    EXPECT_EQ(Text(Id(1)), NotFound);
    EXPECT_EQ(Font(Id(1)), "serif");
    EXPECT_EQ(WindowType(Id(1)), "NPC");
    // Activating again reads the table again.
    manager_->OnActivate();
    EXPECT_EQ(Text(Id(1)), "Welcome & good luck");
}

TEST_F(TextsManagerTest, MissingTableIsSilentAndAnswersNotFound) {
    Activate();
    EXPECT_EQ(warnings_, "");
    EXPECT_EQ(Text(Id(1)), NotFound);
    EXPECT_EQ(Font(Id(1)), "");
    EXPECT_EQ(WindowType(Id(1)), "");
}

TEST_F(TextsManagerTest, TableThatIsNoWorkbookIsFatal) {
    // Not well-formed XML, and XML that is not a workbook: the reader's fatal errors.
    manager_ = TextsManager::Create();
    UseTableBytes("<?xml version=\"1.0\"?>\n<Workbook><Worksheet ss:Name=\"Texts\">");
    EXPECT_DEATH(manager_->OnActivate(), "failed to open stream as XML '.*texts\\.xml'");
    UseTableBytes("<?xml version=\"1.0\"?>\n<Texts><Row/></Texts>\n");
    EXPECT_DEATH(manager_->OnActivate(), "ExcelXmlReader: '.*texts\\.xml' is not an Excel XML file!");
}

TEST_F(TextsManagerTest, WorkbookWithoutWorksheetsAddsNothing) {
    UseTableBytes("<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"/>\n");
    Activate();
    EXPECT_EQ(Text(Id(1)), NotFound);
}

TEST_F(TextsManagerTest, LocalisationIsTheLastRowsValue) {
    UseStaticDatabase(
        "CREATE TABLE _System_Variables (VariableValue TEXT);\n"
        "INSERT INTO _System_Variables VALUES ('english'), ('german');\n");
    Activate();
    EXPECT_EQ(manager_->GetLocalisation(), "German");
    // The capital letter stays in the stored value.
    EXPECT_EQ(manager_->GetLocalisation(), "German");

    // A table without rows, or none at all, leaves the value as it was.
    UseStaticDatabase("CREATE TABLE _System_Variables (VariableValue TEXT);\n");
    manager_->LoadLocalisation();
    EXPECT_EQ(manager_->GetLocalisation(), "German");
    UseStaticDatabase("");
    manager_->LoadLocalisation();
    EXPECT_EQ(manager_->GetLocalisation(), "German");
}

TEST_F(TextsManagerTest, LocalisationStartsEmptyAndOnlyAToZIsCapitalised) {
    UseStaticDatabase("");
    Activate();
    EXPECT_EQ(manager_->GetLocalisation(), "");

    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"english", "English"}, {"French", "French"}, {"zulu", "Zulu"},
        {"1st", "1st"},         {"\xC3\xA9ire", "\xC3\xA9ire"}, {"_x", "_x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        UseStaticDatabase(std::string("CREATE TABLE _System_Variables (VariableValue TEXT);\n"
                                      "INSERT INTO _System_Variables VALUES (") +
                          "'" + c.stored + "');\n");
        manager_->LoadLocalisation();
        EXPECT_EQ(manager_->GetLocalisation(), c.shown);
    }
}

TEST_F(TextsManagerTest, EveryClassOfTheChainHoldsItsSingletonEntry) {
    EXPECT_FALSE(TextsManagerBase::HasInstance());
    Activate();
    EXPECT_EQ(TextsManagerBase::Instance(), manager_.Get());
    EXPECT_EQ(QuarvelWorldTextsManager::Instance(), manager_.Get());
    EXPECT_EQ(TextsManager::Instance(), manager_.Get());
    EXPECT_STREQ(TextsManager::RTTI.GetFourCC().AsString().AsCharPtr(), "TSMA");
    manager_->OnDeactivate();
    manager_ = nullptr;
    EXPECT_FALSE(TextsManagerBase::HasInstance());
    EXPECT_FALSE(QuarvelWorldTextsManager::HasInstance());
    EXPECT_FALSE(TextsManager::HasInstance());
}

TEST_F(TextsManagerTest, ScriptsFindItAsTheTextsPartner) {
    UseTableFixture("texts.xml");
    UseStaticDatabase(
        "CREATE TABLE _System_Variables (VariableValue TEXT);\n"
        "INSERT INTO _System_Variables VALUES ('english');\n");
    RefPtr<Game::GameServer> gameServer = Game::GameServer::Create();
    gameServer->Open();
    RefPtr<FeatureUnit> unit = FeatureUnit::Create();
    gameServer->AttachFeatureUnit(unit.Get());
    // Created by class name, as the blueprints do.
    RefPtr<Game::Manager> created = static_cast<Game::Manager*>(Factory::Instance()->Create("TextsManager"));
    ASSERT_TRUE(created.IsValid());
    unit->AttachManager(created);

    auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts, static_cast<Script::TextsPartner*>(TextsManager::Instance()));
    EXPECT_EQ(texts->GetText(Id(1)), "Welcome & good luck");
    EXPECT_EQ(texts->GetText(Id(99)), texts->GetNotFoundText());

    RefPtr<Conditions::IsLocalisation> condition = Conditions::IsLocalisation::Create();
    condition->locale = "English";
    EXPECT_TRUE(condition->Evaluate());
    condition->locale = "english";
    EXPECT_FALSE(condition->Evaluate());

    gameServer->Close();
    EXPECT_FALSE(created->IsActive());
}

}  // namespace
