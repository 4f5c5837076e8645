// Base game feature unit: activation, a player's world at start (missing, saved in a level,
// of another build, damaged), the level switch at the end of frames and its loading-screen
// messages, and saving. Runs on the small content home of worldcontent.h (levels
// menu_final, credits, A, B) in a temporary folder.
#include "game/basegamefeatureunit.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "db/command.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/categorymanager.h"
#include "game/globalattrsmanager.h"
#include "game/loaderserver.h"
#include "db/sqlite3vfs.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/property.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "io/win360fswrapper.h"
#include "io/partialfilename.h"
#include "io/synctodisk.h"
#include "platform/systemheap.h"
#include "tests/db/dbfixture.h"
#include "tests/game/worldcontent.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/consolelog.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator statistics (GCC ships no header for them).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// Stands in for the screens' interface manager: records the loading-screen requests.
class InterfaceManagerBase : public Game::Manager {
    VANTRIS_DECLARE_CLASS(InterfaceManagerBase)

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DGameFeature::ShowLoadScreen::Id)) {
            auto* show = static_cast<Q2DGameFeature::ShowLoadScreen*>(msg.Get());
            log.push_back(std::string(show->mode.AsCharPtr()) + " '" + show->levelName.AsCharPtr() + "'");
        }
    }
    std::vector<std::string> log;
};
VANTRIS_IMPLEMENT_CLASS(InterfaceManagerBase, "TIMB", Game::Manager)
VANTRIS_REGISTER_CLASS(InterfaceManagerBase);

// Records, when its entity is saved, the levels the world is being saved with. With
// `marksSaves` it writes the state a saved level starts from as a property does: here the
// running name followed by " as saved". `onSave`, when set, runs at every entity's save;
// `onLeave` only at the save that leaves the level.
class ProbeProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(ProbeProperty)

    void OnSave() override {
        Saved();
        if (onLeave) onLeave(GetEntity().Get());
    }
    void OnSaveKeepingLevel() override { Saved(); }
    void Saved() {
        GlobalAttrsManager* globals = GlobalAttrsManager::Instance();
        saves.push_back(std::string(GetEntity()->GetString(Attr::Id).AsCharPtr()) + " saved at " +
                        globals->GetString(Attr::CurrentLevel).AsCharPtr() + ", previous " +
                        (globals->HasAttr(Attr::PreviousLevel) ? globals->GetString(Attr::PreviousLevel).AsCharPtr()
                                                               : ""));
        if (marksSaves) GetEntity()->SetString(Attr::Name, GetEntity()->GetString(Attr::Name) + " as saved");
        if (onSave) onSave();
    }
    static std::vector<std::string> saves;
    static bool marksSaves;
    static std::function<void()> onSave;
    static std::function<void(Game::Entity*)> onLeave;
};
std::vector<std::string> ProbeProperty::saves;
bool ProbeProperty::marksSaves = false;
std::function<void()> ProbeProperty::onSave;
std::function<void(Game::Entity*)> ProbeProperty::onLeave;
VANTRIS_IMPLEMENT_CLASS(ProbeProperty, "TPRP", Game::Property)
VANTRIS_REGISTER_CLASS(ProbeProperty);

namespace {

using DbTest::Sqlite;

// Bytes of blocks in use, and bytes the allocator holds from the system for them.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
[[maybe_unused]] size_t HeapHeld() { return mallinfo2().arena; }

class BaseGameFeatureUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.File("home");
        data_ = temp_.File("data");
        std::filesystem::create_directories(data_);
        WorldContent::Make(home_, WorldContent::Blueprints("ProbeProperty"));
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer_ = Game::GameServer::Create();
        gameServer_->Open();
        Start();
    }
    void TearDown() override {
        Stop();
        gameServer_->Close();
        gameServer_ = nullptr;
        ioServer_ = nullptr;
        unsetenv("VANTRIS_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    // A start of the game: the unit is attached (activated) with a stand-in interface
    // manager beside its managers.
    void Start() {
        unit_ = BaseGameFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(unit_.Get());
        interface_ = InterfaceManagerBase::Create();
        unit_->AttachManager(interface_.Get());
    }
    // The end of a run: the unit saves and unloads the world, then is removed (which
    // closes the databases and saves the profile).
    void Stop() {
        if (!unit_) return;
        unit_->CleanupWorld();
        gameServer_->RemoveFeatureUnit(unit_.Get());
        unit_ = nullptr;
        interface_ = nullptr;
    }
    void Restart() {
        Stop();
        Start();
    }

    std::string ProfileFolder() const { return data_ + "/Tamblix/QuarvelWorld/player_1"; }
    std::string WorldFile() const { return ProfileFolder() + "/world.db4"; }
    std::string Globals() const { return Sqlite(WorldFile(), "SELECT CurrentLevel, PreviousLevel FROM _Globals;"); }
    int32_t EntityCount() const {
        int32_t count = 0;
        const Array<RefPtr<Game::Entity>>& entities = EntityManager::Instance()->GetEntities();
        for (int32_t i = 0; i < entities.Size(); i++) count += entities[i].IsValid() ? 1 : 0;
        return count;
    }
    std::vector<std::string> EntityIds() const {
        std::vector<std::string> ids;
        const Array<RefPtr<Game::Entity>>& entities = EntityManager::Instance()->GetEntities();
        for (int32_t i = 0; i < entities.Size(); i++) {
            if (entities[i].IsValid()) ids.push_back(entities[i]->GetString(Attr::Id).AsCharPtr());
        }
        return ids;
    }
    /// The set-aside copies of the world of that kind ("damaged", "old-version"), sorted.
    std::vector<std::string> Kept(const std::string& kind) const {
        std::vector<std::string> files;
        const std::string prefix = "world.db4." + kind + "-";
        for (const auto& entry : std::filesystem::directory_iterator(ProfileFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && name.find("-journal") == std::string::npos) {
                files.push_back(entry.path().string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    /// A profile of that name for the loader server.
    static RefPtr<UserProfile> Profile(const char* name) {
        RefPtr<UserProfile> profile = UserProfile::Create();
        profile->SetName(name);
        return profile;
    }
    /// A new start over the world (and its journal, when given) as it was: every world
    /// file of the profile is replaced, and no quit is asked.
    void PutBackWorld(const std::string& world, const std::string& journal = std::string()) {
        Stop();
        for (const auto& entry : std::filesystem::directory_iterator(ProfileFolder())) {
            if (entry.path().filename().string().rfind("world.db4", 0) == 0) std::filesystem::remove(entry);
        }
        TestSupport::WriteBytes(WorldFile(), world);
        if (!journal.empty()) TestSupport::WriteBytes(WorldFile() + "-journal", journal);
        Start();
        gameServer_->SetQuitRequested(false);
    }
    std::string Level() const { return unit_->GetCurrentLevel().AsCharPtr(); }
    std::string Previous() const { return unit_->GetPreviousLevel().AsCharPtr(); }

    TestSupport::TempDir temp_;
    std::string home_;
    std::string data_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<BaseGameFeatureUnit> unit_;
    RefPtr<InterfaceManagerBase> interface_;
};

TEST_F(BaseGameFeatureUnitTest, ActivationAttachesTheCoreManagersAndLeavesNoWorldOpen) {
    EXPECT_EQ(BaseGameFeatureUnit::Instance(), unit_.Get());
    EXPECT_EQ(BaseGameFeature::WorldLifecycle::Instance(), static_cast<BaseGameFeature::WorldLifecycle*>(unit_.Get()));
    std::vector<std::string> names;
    for (int32_t i = 0; i < unit_->GetManagers().Size(); i++) {
        names.push_back(unit_->GetManagers()[i]->GetTypeRecord()->GetName().AsCharPtr());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Win32TimeManager", "FactoryManager", "EntityManager",
                                               "GlobalAttrsManager", "CategoryManager", "InterfaceManagerBase"}));
    ASSERT_TRUE(Db::DbServer::HasInstance());
    EXPECT_TRUE(Db::DbServer::Instance()->HasStaticDatabase());
    EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());

    // Deactivation drops the managers and servers and saves the profile (into the folder
    // that the world made).
    EXPECT_TRUE(unit_->LoadProfileWorld());
    Stop();
    EXPECT_FALSE(Db::DbServer::HasInstance());
    EXPECT_FALSE(EntityManager::HasInstance());
    EXPECT_FALSE(BaseGameFeatureUnit::HasInstance());
    EXPECT_TRUE(std::filesystem::exists(ProfileFolder() + "/player_1.xml"));
}

// The disk refuses each read of the content's open at the activation in turn. Refused once,
// the content is read once more and the game starts as ever. Refused from there on, one box
// says the content could not be read and the game cannot start: no manager is made, no
// fatal error, and the unit is removed in order.
TEST_F(BaseGameFeatureUnitTest, ContentTheDiskRefusesToReadAtActivationIsReadOnceMoreThenTold) {
    Stop();
    // The activation opens the template, then the content: the reads of each, as opened alone.
    int64_t templateReads = 0;
    int64_t contentReads = 0;
    {
        RefPtr<Db::DbServer> probe = Db::DbServer::Create();
        const int64_t start = Db::Sqlite3Vfs::GetReadCount();
        ASSERT_TRUE(probe->OpenGameDatabase("export:db/game.db4"));
        templateReads = Db::Sqlite3Vfs::GetReadCount() - start;
        ASSERT_TRUE(probe->OpenStaticDatabase("export:db/static.db4"));
        contentReads = Db::Sqlite3Vfs::GetReadCount() - start - templateReads;
        probe->CloseDatabases();
    }
    ASSERT_GT(contentReads, 0);
    for (const bool persistent : {false, true}) {
        for (int64_t n = templateReads + 1; n <= templateReads + contentReads; n++) {
            SCOPED_TRACE(std::string(persistent ? "refused from read " : "refused read ") + std::to_string(n));
            TestSupport::ConsoleLog warnings;
            Db::Sqlite3Vfs::FailNthRead(int32_t(n), persistent);
            Start();
            Db::Sqlite3Vfs::ClearFaults();
            const std::string shown = warnings.Boxes();
            EXPECT_EQ(unit_->HasContent(), !persistent) << shown;
            if (persistent) {
                EXPECT_EQ(warnings.BoxCount(), 1) << shown;
                EXPECT_NE(shown.find("The game cannot start: its content '" + home_ + "/export/db/static.db4' could "
                                     "not be read. The disk reported an error"),
                          std::string::npos)
                    << shown;
                EXPECT_FALSE(CategoryManager::HasInstance());
                EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
            } else {
                EXPECT_EQ(shown, "");
                EXPECT_TRUE(unit_->LoadProfileWorld());
                EXPECT_EQ(unit_->GetCurrentLevel(), BaseGameFeatureUnit::MenuLevel);
            }
            Stop();
            EXPECT_FALSE(Db::DbServer::HasInstance());
        }
    }
}

TEST_F(BaseGameFeatureUnitTest, StartWithoutProfileFolderMakesAWorldAndLoadsTheMenu) {
    ASSERT_FALSE(std::filesystem::exists(ProfileFolder()));
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_TRUE(std::filesystem::exists(WorldFile()));
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(Previous(), "");
    EXPECT_EQ(EntityIds(), (std::vector<std::string>{"menu"}));
    EXPECT_TRUE(Db::DbServer::Instance()->HasGameDatabase());
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Version FROM _Version_;"), "Wed Apr 25 09:51:50 2012");
    // The template itself is left as shipped.
    EXPECT_EQ(Sqlite(home_ + "/export/db/game.db4", "SELECT count(*) FROM sqlite_master WHERE name='_Version_';"), "0");
}

TEST_F(BaseGameFeatureUnitTest, StartWithASavedWorldShowsTheMenuAndRemembersTheLevel) {
    struct Case {
        const char* savedLevel;
        const char* previousBefore;
        const char* expectedPrevious;
    };
    const Case cases[] = {
        {"A", "", "A"},
        {"A", "B", "A"},
        {"credits", "B", "B"},  // credits is not a level to continue from
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedLevel);
        ASSERT_TRUE(unit_->LoadLevel(c.savedLevel));
        if (c.previousBefore[0]) GlobalAttrsManager::Instance()->SetString(Attr::PreviousLevel, c.previousBefore);
        Restart();  // saves the world in the level
        EXPECT_TRUE(unit_->LoadProfileWorld());
        EXPECT_EQ(Level(), "menu_final");
        EXPECT_EQ(Previous(), c.expectedPrevious);
        EXPECT_EQ(EntityIds(), (std::vector<std::string>{"menu"}));
    }
}

TEST_F(BaseGameFeatureUnitTest, ContinueGameOpensTheStartingProfilesWorld) {
    // Without a world to continue, a new one is made rather than an empty database.
    EXPECT_TRUE(unit_->ContinueGame());
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(EntityIds(), (std::vector<std::string>{"menu"}));
    unit_->CleanupWorld();

    ASSERT_TRUE(unit_->LoadLevel("credits"));
    GlobalAttrsManager::Instance()->SetString(Attr::PreviousLevel, "B");
    Restart();
    EXPECT_TRUE(unit_->ContinueGame());
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(Previous(), "credits");  // unlike a start, continuing keeps "credits"
    EXPECT_EQ(EntityIds(), (std::vector<std::string>{"menu"}));
}

TEST_F(BaseGameFeatureUnitTest, LevelSwitchWaitsBehindTheLoadingScreenAndSavesTheTarget) {
    ASSERT_TRUE(unit_->LoadProfileWorld());
    gameServer_->Start();

    // menu_final -> A: the previous level stays as it was.
    unit_->SetLevelToSwitch("A");
    for (int frame = 1; frame <= 3; frame++) {
        gameServer_->OnFrame();
        EXPECT_EQ(Level(), "menu_final") << "frame " << frame;
        EXPECT_TRUE(unit_->IsLoadScreenShown());
    }
    gameServer_->OnFrame();  // the fourth end of frame that sees the request
    EXPECT_EQ(Level(), "A");
    EXPECT_EQ(Previous(), "");
    EXPECT_EQ(EntityIds(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_TRUE(unit_->GetLevelToSwitch().IsEmpty());
    EXPECT_FALSE(unit_->IsLoadScreenShown());
    EXPECT_EQ(unit_->GetSwitchFrames(), 0);
    EXPECT_EQ(interface_->log, (std::vector<std::string>{"Load 'A'", "Clean ''"}));

    // A -> B: the world is saved resuming at B, with A as the previous level, before A's
    // entities go. A second request replaces the target; the loading screen keeps the first.
    interface_->log.clear();
    unit_->SetLevelToSwitch("menu_final");
    gameServer_->OnFrame();
    unit_->SetLevelToSwitch("B");
    for (int frame = 2; frame <= 3; frame++) gameServer_->OnFrame();
    EXPECT_EQ(EntityIds(), (std::vector<std::string>{"a1", "a2"}));
    ProbeProperty::saves.clear();
    gameServer_->OnFrame();
    EXPECT_EQ(Level(), "B");
    EXPECT_EQ(Previous(), "A");
    EXPECT_EQ(EntityIds(), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(interface_->log, (std::vector<std::string>{"Load 'menu_final'", "Clean ''"}));
    // The save that keeps the level comes first; then the game server's save sees the old
    // globals, and the entities' own save after them sees the world resuming at B.
    EXPECT_EQ(ProbeProperty::saves,
              (std::vector<std::string>{"a1 saved at A, previous ", "a2 saved at A, previous ",
                                        "a1 saved at A, previous ", "a2 saved at A, previous ",
                                        "a1 saved at B, previous A", "a2 saved at B, previous A"}));
    Stop();
    EXPECT_EQ(Globals(), "B|B");
}

TEST_F(BaseGameFeatureUnitTest, SaveGameWritesTheWorldAndKeepsTheLevelLoaded) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    RefPtr<Game::Entity> apple = EntityManager::Instance()->GetEntities()[0];
    apple->GetValueTable()->SetString(Attr::Name, apple->GetRow(), "Green apple");
    EXPECT_TRUE(unit_->SaveGame());
    EXPECT_EQ(EntityCount(), 2);
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Green apple");
    EXPECT_EQ(Globals(), "A|A");
}

TEST_F(BaseGameFeatureUnitTest, LoadingTheProfileWorldSavesTheOpenWorldFirst) {
    ASSERT_TRUE(unit_->LoadLevel("B"));
    RefPtr<Game::Entity> bell = EntityManager::Instance()->GetEntities()[0];
    bell->GetValueTable()->SetString(Attr::Name, bell->GetRow(), "Brass bell");
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(Previous(), "B");
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Name FROM _Instance_Item WHERE Id='b1';"), "Brass bell");
}

TEST_F(BaseGameFeatureUnitTest, WorldOfAnotherBuildIsKeptAsideAndANewGameStarts) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    Sqlite(WorldFile(), "UPDATE _Version_ SET Version='another build';");
    Start();
    TestSupport::ConsoleLog warnings;
    EXPECT_TRUE(unit_->LoadProfileWorld());
    const std::string output = warnings.Boxes();
    const std::vector<std::string> kept = Kept("old-version");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(output.find("'" + WorldFile() + "' cannot be used: it was saved by another build"), std::string::npos)
        << output;
    EXPECT_NE(output.find("rename '" + kept[0] + "' to '" + WorldFile() + "'"), std::string::npos) << output;
    EXPECT_EQ(warnings.BoxCount(), 1) << output;
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(Previous(), "");  // a new game
    Stop();
    EXPECT_EQ(Sqlite(kept[0], "SELECT Version FROM _Version_;"), "another build");
    EXPECT_EQ(Sqlite(kept[0], "SELECT CurrentLevel FROM _Globals;"), "A");
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Version FROM _Version_;"), "Wed Apr 25 09:51:50 2012");
}

// A new game never deletes the saved game it replaces (the player's own from the menu, or
// one a new player finds in the folder): it is kept beside the new one, and the message
// names both and says how to get it back.
TEST_F(BaseGameFeatureUnitTest, ANewGameKeepsTheSavedGameItReplaces) {
    ASSERT_TRUE(unit_->LoadProfileWorld());
    gameServer_->Start();
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE(round);
        unit_->SetLevelToSwitch(round == 1 ? "B" : "A");
        for (int frame = 0; frame < 10 && !unit_->GetLevelToSwitch().IsEmpty(); frame++) gameServer_->OnFrame();
        ASSERT_EQ(Level(), round == 1 ? "B" : "A");
        unit_->CleanupWorld();
        TestSupport::ConsoleLog warnings;
        ASSERT_TRUE(unit_->NewGame("menu_final"));
        const std::string output = warnings.Warnings();
        const std::vector<std::string> kept = Kept("replaced");
        ASSERT_EQ(kept.size(), size_t(round));
        const std::string latest = kept.back();
        EXPECT_NE(output.find("'" + WorldFile() + "'"), std::string::npos) << output;
        EXPECT_NE(output.find("It is kept as '" + latest + "'"), std::string::npos) << output;
        EXPECT_NE(output.find("rename '" + latest + "' to '" + WorldFile() + "'"), std::string::npos) << output;
        EXPECT_EQ(Level(), "menu_final");
        EXPECT_EQ(Previous(), "");
        unit_->CleanupWorld();
        EXPECT_EQ(Sqlite(latest, "SELECT CurrentLevel FROM _Globals;"), round == 1 ? "B" : "A");
    }
    // A level loaded into a fresh world keeps the saved game it replaces as well.
    ASSERT_TRUE(unit_->LoadLevel("B"));
    EXPECT_EQ(Kept("replaced").size(), 3u);
    unit_->CleanupWorld();
    // Without a saved game there is nothing to keep, and nothing is said.
    LoaderServer::Instance()->SetCurrentProfile(Profile("Bob"));
    TestSupport::ConsoleLog warnings;
    ASSERT_TRUE(unit_->NewGame("menu_final"));
    EXPECT_EQ(warnings.Warnings(), "");
}

// A new game that cannot be made (here: its template is gone) puts the saved game it was to
// replace back in its place, renamed with the same checked move as a set-aside, and says so
// in a box; where the way back is refused too, the box says which file to rename.
TEST_F(BaseGameFeatureUnitTest, ANewGameThatCannotBeMadePutsTheSavedGameBackAndSaysSo) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    unit_->CleanupWorld();
    std::filesystem::remove(home_ + "/export/db/game.db4");
    {
        TestSupport::ConsoleLog warnings;
        EXPECT_FALSE(unit_->NewGame("menu_final"));
        EXPECT_NE(warnings.Boxes().find("The saved game '" + WorldFile() + "' is back in its place"), std::string::npos)
            << warnings.Boxes();
        EXPECT_TRUE(Kept("replaced").empty());
        EXPECT_EQ(Sqlite(WorldFile(), "SELECT CurrentLevel FROM _Globals;"), "A");
    }
    const std::string world = WorldFile();
    IO::IoServer::RefuseMoves([&](const String&, const String& to) { return std::string(to.AsCharPtr()) == world; });
    TestSupport::ConsoleLog warnings;
    EXPECT_FALSE(unit_->NewGame("menu_final"));
    IO::IoServer::RefuseMoves(nullptr);
    const std::vector<std::string> kept = Kept("replaced");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(WorldFile()));
    EXPECT_NE(warnings.Boxes().find("rename '" + kept[0] + "' to '" + WorldFile() + "'"), std::string::npos)
        << warnings.Boxes();
    EXPECT_EQ(Sqlite(kept[0], "SELECT CurrentLevel FROM _Globals;"), "A");
}

TEST_F(BaseGameFeatureUnitTest, DamagedWorldIsReportedKeptAsideAndANewGameStarts) {
    // Not a database; empty (SQLite reads it as a database without tables, which no build
    // saved); cut off within its first bytes.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"not a database", std::string(4096, 'x'), "it is damaged"},
        {"empty", "", "it holds no tables"},
        {"cut off", "S", "it is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        std::filesystem::create_directories(ProfileFolder());
        for (const std::string& kept : Kept("damaged")) std::filesystem::remove(kept);
        TestSupport::WriteBytes(WorldFile(), c.bytes);
        TestSupport::ConsoleLog warnings;
        EXPECT_TRUE(unit_->LoadProfileWorld());
        const std::string output = warnings.Boxes();
        const std::vector<std::string> kept = Kept("damaged");
        ASSERT_EQ(kept.size(), 1u) << output;
        EXPECT_TRUE(Kept("old-version").empty());
        EXPECT_NE(output.find("'" + WorldFile() + "' cannot be used: " + c.reason), std::string::npos) << output;
        EXPECT_EQ(output.find("earlier build"), std::string::npos) << output;
        EXPECT_NE(output.find("kept as '" + kept[0] + "'"), std::string::npos) << output;
        EXPECT_EQ(warnings.BoxCount(), 1) << output;
        EXPECT_EQ(Level(), "menu_final");
        EXPECT_EQ(EntityIds(), (std::vector<std::string>{"menu"}));
        Stop();
        EXPECT_EQ(TestSupport::ReadBytes(kept[0]), c.bytes);
    }
}

TEST_F(BaseGameFeatureUnitTest, DamageOfAnyKindAtStartIsSetAsideNeverFatal) {
    // Each case damages a world saved in level A whose version row stays readable.
    struct Case {
        const char* what;
        const char* table;  // a table whose pages are overwritten, or null
        const char* sql;    // else run on the saved world
    };
    const Case cases[] = {
        {"level table pages", "_Instance_Levels", nullptr},
        {"instance table pages", "_Instance_Item", nullptr},
        {"globals pages", "_Globals", nullptr},
        {"attribute of no type",
         nullptr,
         "CREATE TABLE _Attributes (AttrName TEXT, AttrType TEXT, AttrReadWrite INTEGER, AttrDynamic INTEGER);"
         "INSERT INTO _Attributes VALUES ('StartMood', 'void', 1, 1);"},
        {"attribute name column spelled 'attrName'", nullptr,
         "CREATE TABLE _Attributes (attrName TEXT, AttrType TEXT, AttrReadWrite INTEGER, AttrDynamic INTEGER);"
         "INSERT INTO _Attributes VALUES ('StartMood', 'int', 1, 1);"},
        {"globals without a known column", nullptr,
         "DROP TABLE _Globals; CREATE TABLE _Globals (NoSuchColumn TEXT); INSERT INTO _Globals VALUES ('x');"},
        {"no start level", nullptr, "DELETE FROM _Instance_Levels WHERE Id='menu_final';"},
        {"start level twice", nullptr,
         "CREATE TABLE L AS SELECT * FROM _Instance_Levels; DROP TABLE _Instance_Levels;"
         "CREATE TABLE _Instance_Levels (Id TEXT, _Layers TEXT); INSERT INTO _Instance_Levels SELECT * FROM L;"
         "INSERT INTO _Instance_Levels VALUES ('menu_final', ''); DROP TABLE L;"},
        {"no level table", nullptr, "DROP TABLE _Instance_Levels;"},
        {"instance table without levels", nullptr,
         "CREATE TABLE I AS SELECT Guid, Id, Name FROM _Instance_Item; DROP TABLE _Instance_Item;"
         "ALTER TABLE I RENAME TO _Instance_Item;"},
        // Saves it would refuse.
        {"trigger that refuses saves", nullptr,
         "CREATE TRIGGER NoSave BEFORE INSERT ON _Globals BEGIN SELECT RAISE(ABORT, 'no'); END;"},
        {"globals a view", nullptr,
         "DROP TABLE _Globals; CREATE VIEW _Globals AS SELECT 'A' AS CurrentLevel, 'B' AS PreviousLevel;"},
    };
    size_t keptBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(unit_->LoadLevel("A"));
        Stop();
        if (c.table) {
            const std::string page =
                Sqlite(WorldFile(), std::string("SELECT rootpage FROM sqlite_master WHERE name='") + c.table + "';");
            const int pageSize = std::stoi(Sqlite(WorldFile(), "PRAGMA page_size;"));
            std::fstream file(WorldFile(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(std::streamoff(std::stoi(page) - 1) * pageSize + 8);
            file << std::string(pageSize - 8, '\x5a');
        } else {
            ASSERT_EQ(Sqlite(WorldFile(), c.sql), "");
        }
        ASSERT_EQ(Sqlite(WorldFile(), "SELECT Version FROM _Version_;"), "Wed Apr 25 09:51:50 2012");
        Start();
        EXPECT_TRUE(unit_->LoadProfileWorld());
        EXPECT_EQ(Level(), "menu_final");
        EXPECT_EQ(Previous(), "");  // a new game
        EXPECT_EQ(EntityIds(), (std::vector<std::string>{"menu"}));
        // Every damaged world is kept, none over another.
        EXPECT_EQ(Kept("damaged").size(), ++keptBefore);
    }
}

// SQLite plays a journal found beside the world into it when it is opened, whoever wrote
// it. The world's own journal (a run killed during a save) undoes the unfinished save, and
// nothing else is kept. One of another file (here: a run killed while saving, then a kept
// copy renamed back to the world's name) damages the world: the world as found is kept
// too, and the message says how to get it back, which works.
TEST_F(BaseGameFeatureUnitTest, AJournalBesideTheWorldNeverCostsTheWorldAsFound) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    const std::string saved = TestSupport::ReadBytes(WorldFile());
    const std::string filler =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
        " INSERT INTO Filler SELECT randomblob(200) FROM n;";

    DbTest::RunAndKill(WorldFile(), "BEGIN; UPDATE _Globals SET PreviousLevel='B'; CREATE TABLE Filler (x);" + filler);
    ASSERT_TRUE(std::filesystem::exists(WorldFile() + "-journal"));
    Start();
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_EQ(Previous(), "A");
    EXPECT_TRUE(Kept("as-found").empty());
    EXPECT_TRUE(Kept("damaged").empty());
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT count(*) FROM sqlite_master WHERE name='Filler';"), "0");

    const std::string other = temp_.File("other.db4");
    std::filesystem::copy_file(WorldFile(), other);
    Sqlite(other, "CREATE TABLE Filler (x);" + filler);
    DbTest::RunAndKill(other, "BEGIN; UPDATE Filler SET x=randomblob(300); UPDATE _Globals SET PreviousLevel='B';");
    std::filesystem::rename(other + "-journal", WorldFile() + "-journal");
    const std::string found = TestSupport::ReadBytes(WorldFile());
    Start();
    TestSupport::ConsoleLog warnings;
    EXPECT_TRUE(unit_->LoadProfileWorld());
    const std::string output = warnings.Boxes();
    EXPECT_EQ(Previous(), "");  // a new game
    ASSERT_EQ(Kept("damaged").size(), 1u) << output;
    const std::vector<std::string> asFound = Kept("as-found");
    ASSERT_EQ(asFound.size(), 1u) << output;
    EXPECT_EQ(TestSupport::ReadBytes(asFound[0]), found);
    EXPECT_TRUE(std::filesystem::exists(asFound[0] + "-journal"));
    const std::string wayBack = "rename '" + asFound[0] + "' to '" + WorldFile() + "', without the journal";
    EXPECT_NE(output.find(wayBack), std::string::npos) << output;
    // One box names both copies: the damaged world kept, and the world as found.
    EXPECT_EQ(warnings.BoxCount(), 1) << output;
    EXPECT_NE(output.find("kept as '" + Kept("damaged")[0] + "'"), std::string::npos) << output;
    Stop();
    std::filesystem::rename(asFound[0], WorldFile());
    Start();
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_EQ(Previous(), "A");
}

// A journal of another file played into the world leaves an index that no longer matches
// its table, which only SQLite's full check sees. Played back by the sqlite3 tool (which
// deleted the journal), the world is set aside at the first start, not saved into. Played
// back by a start that ended before it deleted the journal, the next start names the copy
// that start made as found, the only one, as the way back.
TEST_F(BaseGameFeatureUnitTest, AWorldAJournalOfAnotherFileWasPlayedIntoIsSetAsideAtTheFirstStart) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    // An index the game reads nothing through: only SQLite's full check sees it broken.
    Sqlite(WorldFile(), "CREATE UNIQUE INDEX LevelOnce ON _Globals(CurrentLevel);");
    const std::string found = TestSupport::ReadBytes(WorldFile());
    // The other file's index holds other keys; its journal of a killed change that dropped
    // the index holds that index's pages, and nothing of the table (the rest of the change
    // lies past the file's end: it only makes SQLite write the journal out).
    const std::string other = temp_.File("other.db4");
    std::filesystem::copy_file(WorldFile(), other);
    Sqlite(other, "UPDATE _Globals SET CurrentLevel = CurrentLevel || '_other';");
    DbTest::RunAndKill(other, "BEGIN; DROP INDEX LevelOnce; CREATE TABLE Filler (x);"
                              "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
                              " INSERT INTO Filler SELECT randomblob(200) FROM n;");
    ASSERT_TRUE(std::filesystem::exists(other + "-journal"));
    const std::string journal = TestSupport::ReadBytes(other + "-journal");
    TestSupport::WriteBytes(WorldFile() + "-journal", journal);

    Start();
    ASSERT_TRUE(Db::DbServer::Instance()->KeepWorldAsFound(WorldFile().c_str()).needed);
    ASSERT_EQ(Kept("as-found").size(), 1u);
    const std::string firstCopy = Kept("as-found")[0];
    Sqlite(WorldFile(), "SELECT count(*) FROM _Globals;");
    ASSERT_FALSE(std::filesystem::exists(WorldFile() + "-journal"));
    ASSERT_EQ(Sqlite(WorldFile(), "PRAGMA quick_check;"), "ok");
    ASSERT_NE(Sqlite(WorldFile(), "PRAGMA integrity_check;"), "ok");
    const std::string playedBack = TestSupport::ReadBytes(WorldFile());
    {
        TestSupport::ConsoleLog warnings;
        EXPECT_TRUE(unit_->LoadProfileWorld());
        EXPECT_EQ(Previous(), "");  // a new game
        ASSERT_EQ(Kept("damaged").size(), 1u) << warnings.Boxes();
        EXPECT_EQ(TestSupport::ReadBytes(Kept("damaged")[0]), playedBack);
        EXPECT_NE(warnings.Boxes().find("integrity_check"), std::string::npos) << warnings.Boxes();
    }
    Stop();

    std::filesystem::rename(Kept("damaged")[0], WorldFile());
    TestSupport::WriteBytes(WorldFile() + "-journal", journal);
    Start();
    TestSupport::ConsoleLog warnings;
    EXPECT_TRUE(unit_->LoadProfileWorld());
    const std::string output = warnings.Boxes();
    EXPECT_EQ(Previous(), "");
    EXPECT_EQ(Kept("damaged").size(), 1u) << output;
    EXPECT_EQ(Kept("as-found"), std::vector<std::string>{firstCopy}) << output;
    EXPECT_EQ(TestSupport::ReadBytes(firstCopy), found);
    const std::string wayBack = "rename '" + firstCopy + "' to '" + WorldFile() + "', without the journal";
    EXPECT_NE(output.find(wayBack), std::string::npos) << output;
}

// A start (or a new game) ended at any moment of setting the saved game aside leaves files
// the next start recognises: it names the saved game in a box (the copy as found, when a
// journal of another file had been played into the world), puts a journal left alone
// beside the copy it belongs to, plays no journal into the copy as found, and renaming the
// files as the box says brings the saved game back.
TEST_F(BaseGameFeatureUnitTest, ASetAsideEndedAtAnyMomentLeavesTheSavedGameNamed) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    const std::string world = WorldFile();
    const std::string saved = TestSupport::ReadBytes(world);
    const std::string filler =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
        " INSERT INTO Filler SELECT randomblob(200) FROM n;";
    // The world's own journal: a save killed half-way, which the journal undoes.
    DbTest::RunAndKill(world, "BEGIN; UPDATE _Globals SET PreviousLevel='B'; CREATE TABLE Filler (x);" + filler);
    const std::string halfSaved = TestSupport::ReadBytes(world);
    const std::string ownJournal = TestSupport::ReadBytes(world + "-journal");
    ASSERT_FALSE(ownJournal.empty());
    // A journal of another file, which damages the world when played into it.
    const std::string other = temp_.File("other.db4");
    TestSupport::WriteBytes(other, saved);
    Sqlite(other, "CREATE TABLE Filler (x);" + filler);
    DbTest::RunAndKill(other, "BEGIN; UPDATE Filler SET x=randomblob(300); UPDATE _Globals SET PreviousLevel='B';");
    const std::string foreignJournal = TestSupport::ReadBytes(other + "-journal");
    ASSERT_FALSE(foreignJournal.empty());

    // The copy a start keeps as found, and the journal played back (and deleted) by SQLite.
    std::string asFound;
    const auto playForeignJournal = [&] {
        TestSupport::WriteBytes(world, saved);
        TestSupport::WriteBytes(world + "-journal", foreignJournal);
        asFound = Db::DbServer::Instance()->KeepWorldAsFound(world.c_str()).path.AsCharPtr();
        ASSERT_FALSE(asFound.empty());
        Sqlite(world, "SELECT count(*) FROM sqlite_master;");
        ASSERT_FALSE(fs::exists(world + "-journal"));
    };
    const auto rename = [](const std::string& from, const std::string& to) {
        std::error_code error;
        fs::rename(from, to, error);
        EXPECT_FALSE(error) << from << ": " << error.message();
    };
    const auto setAside = [&](const char* kind) {
        const std::string kept = Db::DbServer::GetSetAsidePath(world.c_str(), kind).AsCharPtr();
        rename(world, kept);
        return kept;
    };
    struct Case {
        const char* what;
        std::function<std::string()> leave;  // makes the files; returns the kept world the box names
        bool asFound;                         // the box names the copy as found, without its journal
    };
    const Case cases[] = {
        {"after the journal was played back, before the world was set aside",
         [&] {
             playForeignJournal();
             return asFound;
         },
         true},
        {"after the world was set aside, before the box", [&] {
             playForeignJournal();
             setAside("damaged");
             return asFound;
         },
         true},
        {"between the world's rename and its journal's", [&] {
             TestSupport::WriteBytes(world, halfSaved);
             TestSupport::WriteBytes(world + "-journal", ownJournal);
             return setAside("damaged");
         },
         false},
        {"at the journal's deletion, then between the world's rename and the journal's", [&] {
             playForeignJournal();
             TestSupport::WriteBytes(world + "-journal", foreignJournal);
             setAside("damaged");
             return asFound;
         },
         true},
        {"putting a replaced world back, between the journal's rename and the world's", [&] {
             TestSupport::WriteBytes(world, halfSaved);
             const std::string kept = setAside("replaced");
             TestSupport::WriteBytes(world + "-journal", ownJournal);
             return kept;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ProfileFolder());
        fs::create_directories(ProfileFolder());
        Start();
        const std::string kept = c.leave();
        TestSupport::ConsoleLog warnings;
        EXPECT_TRUE(unit_->LoadProfileWorld());
        EXPECT_EQ(Previous(), "");  // a new game
        const std::string told = warnings.Warnings() + warnings.Boxes();
        const std::string wayBack = c.asFound
                                        ? "rename '" + kept + "' to '" + world + "', without the journal"
                                        : "rename '" + kept + "' to '" + world + "' and '" + kept + "-journal' to '" +
                                              world + "-journal'";
        EXPECT_NE(told.find(wayBack), std::string::npos) << told;
        if (c.asFound) {
            EXPECT_TRUE(TestSupport::ReadBytes(kept) == saved);  // nothing played into it
            EXPECT_TRUE(TestSupport::ReadBytes(kept + "-journal") == foreignJournal);
        } else {
            EXPECT_NE(warnings.Boxes().find(wayBack), std::string::npos) << warnings.Boxes();
            EXPECT_TRUE(TestSupport::ReadBytes(kept + "-journal") == ownJournal);
        }
        Stop();
        // As the box says: the new game goes, the saved game comes back.
        for (const char* suffix : {"", "-journal"}) fs::remove(world + suffix);
        rename(kept, world);
        if (!c.asFound) rename(kept + "-journal", world + "-journal");
        Start();
        EXPECT_TRUE(unit_->LoadProfileWorld());
        EXPECT_EQ(Previous(), "A");
        Stop();
    }
}

// A world left in write-ahead-log mode opens as saved (it used to be refused as one that
// cannot be written).
TEST_F(BaseGameFeatureUnitTest, AWorldInWriteAheadLogModeOpens) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    DbTest::RunAndKill(WorldFile(), "PRAGMA journal_mode=WAL; UPDATE _Globals SET PreviousLevel='B';");
    Start();
    TestSupport::ConsoleLog warnings;
    EXPECT_TRUE(unit_->LoadProfileWorld()) << warnings.Boxes();
    EXPECT_EQ(Previous(), "A");
    EXPECT_EQ(warnings.Boxes(), "");
    EXPECT_TRUE(Kept("damaged").empty());
    EXPECT_TRUE(Kept("as-found").empty());
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "PRAGMA journal_mode;"), "delete");
}

// Copies of a world that a killed run did not finish are removed at the next start; one
// of a process still running is not.
TEST_F(BaseGameFeatureUnitTest, UnfinishedWorldCopiesOfEndedRunsAreRemovedAtStart) {
    ASSERT_TRUE(unit_->LoadProfileWorld());
    Stop();
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string folder = ProfileFolder() + "/";
    const std::string left[] = {folder + IO::PartialFileName("world.db4", ended, 0),
                                folder + IO::PartialFileName("world.db4.replaced-20240101-120000", ended, 1),
                                folder + IO::PartialFileName("world.db4.as-found-20240101-120000-journal", ended, 2)};
    const std::string running = folder + IO::PartialFileName("world.db4", getppid(), 3);
    for (const std::string& file : left) TestSupport::WriteBytes(file, "part of a copy");
    TestSupport::WriteBytes(running, "part of a copy");
    Start();
    for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(unit_->LoadProfileWorld());
}

TEST_F(BaseGameFeatureUnitTest, AWorldInUseByAnotherProcessIsNeverSetAside) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Restart();
    const std::string saved = TestSupport::ReadBytes(WorldFile());
    {
        DbTest::LockHolder holder(WorldFile());
        ASSERT_TRUE(holder.Held());
        TestSupport::ConsoleLog warnings;
        EXPECT_FALSE(unit_->LoadProfileWorld());
        EXPECT_NE(warnings.Boxes().find("'" + WorldFile() + "' is not opened: it is in use"), std::string::npos)
            << warnings.Boxes();
        EXPECT_NE(warnings.Boxes().find("lock"), std::string::npos) << warnings.Boxes();
        EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
    }
    EXPECT_TRUE(Kept("damaged").empty());
    EXPECT_TRUE(Kept("old-version").empty());
    EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), saved);
    // Once the other holder is gone, the world opens as saved.
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_EQ(Previous(), "A");
}

// A world that SQLite cannot write (here its journal cannot be made: a folder stands in
// its place, which stops root too) is no other copy's: the player is told in a box which
// files cannot be written, and nothing is set aside or changed.
TEST_F(BaseGameFeatureUnitTest, AWorldThatCannotBeWrittenIsShownAndLeftAlone) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Restart();
    const std::string saved = TestSupport::ReadBytes(WorldFile());
    std::filesystem::create_directory(WorldFile() + "-journal");
    TestSupport::ConsoleLog warnings;
    EXPECT_FALSE(unit_->LoadProfileWorld());
    const std::string shown = warnings.Boxes();
    EXPECT_NE(shown.find("The files of the player 'player_1' cannot be written"), std::string::npos) << shown;
    EXPECT_NE(shown.find("'" + WorldFile() + "'"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("other copy"), std::string::npos) << shown;
    EXPECT_EQ(warnings.Warnings().find("other copy"), std::string::npos) << warnings.Warnings();
    EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
    EXPECT_TRUE(Kept("damaged").empty());
    EXPECT_TRUE(Kept("old-version").empty());
    EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), saved);
    std::filesystem::remove(WorldFile() + "-journal");
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_EQ(Previous(), "A");
}

// A read the disk refuses while the saved game is checked at start is no damage: at every
// read of the check in turn, one refused read is read again and the saved game opens as
// saved; refused from there on, one box says the disk could not be read and the game ends.
// Either way nothing is set aside or replaced, and the file is as it was. (A journal the
// check made, which the refused reads kept it from rolling back, holds the world's own
// page as the file has it: played back, it changes nothing.)
TEST_F(BaseGameFeatureUnitTest, AReadTheDiskRefusesDuringTheCheckNeverCostsTheSavedGame) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Restart();
    const std::string saved = TestSupport::ReadBytes(WorldFile());
    const int64_t before = Db::Sqlite3Vfs::GetReadCount();
    ASSERT_EQ(Db::DbServer::Instance()->InspectGameDatabase(WorldFile().c_str()).state,
              Db::DbServer::WorldState::Usable);
    const int64_t reads = Db::Sqlite3Vfs::GetReadCount() - before;
    ASSERT_GT(reads, 10);
    for (const bool persistent : {false, true}) {
        for (int64_t n = 1; n <= reads; n++) {
            SCOPED_TRACE(std::string(persistent ? "refused from read " : "refused read ") + std::to_string(n));
            Stop();
            for (const auto& entry : std::filesystem::directory_iterator(ProfileFolder())) {
                if (entry.path().filename().string().rfind("world.db4", 0) == 0) std::filesystem::remove(entry);
            }
            TestSupport::WriteBytes(WorldFile(), saved);
            Start();
            gameServer_->SetQuitRequested(false);
            TestSupport::ConsoleLog warnings;
            Db::Sqlite3Vfs::FailNthRead(int32_t(n), persistent);
            const bool opened = unit_->LoadProfileWorld();
            Db::Sqlite3Vfs::ClearFaults();
            EXPECT_EQ(opened, !persistent) << warnings.Boxes();
            EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), saved);
            if (persistent) {
                EXPECT_EQ(warnings.BoxCount(), 1) << warnings.Boxes();
                EXPECT_NE(warnings.Boxes().find("'" + WorldFile() + "' is not opened: it could not be read"),
                          std::string::npos)
                    << warnings.Boxes();
                EXPECT_NE(warnings.Boxes().find("It is left as it is"), std::string::npos) << warnings.Boxes();
                EXPECT_TRUE(gameServer_->IsQuitRequested());
                EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
            } else {
                EXPECT_EQ(warnings.Boxes(), "");
                EXPECT_EQ(Previous(), "A");  // the saved game, not a new one
                EXPECT_FALSE(gameServer_->IsQuitRequested());
                unit_->CleanupWorld();
                if (Db::DbServer::Instance()->HasGameDatabase()) Db::DbServer::Instance()->CloseGameDatabase();
                EXPECT_FALSE(std::filesystem::exists(WorldFile() + "-journal"));
            }
            for (const char* kind : {"damaged", "old-version", "replaced", "as-found"}) {
                EXPECT_TRUE(Kept(kind).empty()) << kind;
            }
            EXPECT_EQ(Sqlite(WorldFile(), "PRAGMA integrity_check; SELECT PreviousLevel FROM _Globals;"), "ok\nA");
            // Refused: not even a journal left by the check changes the file.
            if (persistent) {
                EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), saved);
            }
        }
    }
    gameServer_->SetQuitRequested(false);
}

// A write (or sync) the disk refuses with an error while the saved game is checked at start
// (the check makes the journal every save needs) is no file the player cannot write: at
// every write and sync of the check in turn, refused once, it is tried once more and the
// saved game opens as saved; refused from there on, one box tells a disk error and the
// game ends. Either way nothing is set aside, and the file is as it was. (The check's last
// writes and syncs end its journal after the rollback: refused, they refuse nothing the
// check asked for, and the journal they leave holds the world's own page.)
TEST_F(BaseGameFeatureUnitTest, AWriteTheDiskRefusesDuringTheCheckIsADiskErrorTriedOnceMore) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Restart();
    const std::string saved = TestSupport::ReadBytes(WorldFile());
    const int64_t writesBefore = Db::Sqlite3Vfs::GetWriteCount();
    const int64_t syncsBefore = Db::Sqlite3Vfs::GetSyncCount();
    ASSERT_EQ(Db::DbServer::Instance()->InspectGameDatabase(WorldFile().c_str()).state,
              Db::DbServer::WorldState::Usable);
    struct Refusal {
        const char* what;
        int64_t count;
        std::function<void(int32_t, bool)> arm;
    };
    const Refusal refusals[] = {
        {"write", Db::Sqlite3Vfs::GetWriteCount() - writesBefore,
         [](int32_t n, bool persistent) { Db::Sqlite3Vfs::FailNthWrite(n, persistent); }},
        {"sync", Db::Sqlite3Vfs::GetSyncCount() - syncsBefore,
         [](int32_t n, bool persistent) { Db::Sqlite3Vfs::FailNthSync(n, persistent); }},
    };
    ASSERT_GT(refusals[0].count, 0);
    for (const Refusal& refusal : refusals) {
        for (const bool persistent : {false, true}) {
            for (int64_t n = 1; n <= refusal.count; n++) {
                SCOPED_TRACE(std::string(persistent ? "refused from " : "refused ") + refusal.what + " " +
                             std::to_string(n));
                PutBackWorld(saved);
                TestSupport::ConsoleLog warnings;
                refusal.arm(int32_t(n), persistent);
                const bool opened = unit_->LoadProfileWorld();
                Db::Sqlite3Vfs::ClearFaults();
                const std::string shown = warnings.Boxes();
                // The check's first write makes its journal: refused from there on, it is told.
                if (!persistent || (n == 1 && &refusal == &refusals[0])) {
                    EXPECT_EQ(opened, !persistent) << shown;
                }
                EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), saved);
                if (!opened) {
                    EXPECT_EQ(warnings.BoxCount(), 1) << shown;
                    EXPECT_NE(shown.find("'" + WorldFile() + "' is not opened: the disk reported an error on a write"),
                              std::string::npos)
                        << shown;
                    EXPECT_NE(shown.find("It is left as it is"), std::string::npos) << shown;
                    EXPECT_EQ(shown.find("writable"), std::string::npos) << shown;
                    EXPECT_TRUE(gameServer_->IsQuitRequested());
                    EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
                } else {
                    EXPECT_EQ(shown, "");
                    EXPECT_EQ(Previous(), "A");  // the saved game, not a new one
                    EXPECT_FALSE(gameServer_->IsQuitRequested());
                    unit_->CleanupWorld();
                    if (Db::DbServer::Instance()->HasGameDatabase()) Db::DbServer::Instance()->CloseGameDatabase();
                }
                for (const char* kind : {"damaged", "old-version", "replaced", "as-found"}) {
                    EXPECT_TRUE(Kept(kind).empty()) << kind;
                }
                EXPECT_EQ(Sqlite(WorldFile(), "PRAGMA integrity_check; SELECT PreviousLevel FROM _Globals;"), "ok\nA");
            }
        }
    }
    gameServer_->SetQuitRequested(false);
}

// A read the disk refuses while the saved game is copied as found (a journal lies beside
// it, which the check's open plays back) is no lack of room: at every read of the copy in
// turn, refused once, it is read once more and the saved game opens with the journal
// played back; refused from there on, one box tells a read the disk refused and the game
// ends, the world and its journal as they were and no copy left beside them. (The last
// read, at the journal's end, finds nothing more: refused, the copy is whole.)
TEST_F(BaseGameFeatureUnitTest, AReadRefusedWhileTheWorldIsCopiedAsFoundIsReadOnceMore) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    DbTest::RunAndKill(WorldFile(),
                       "BEGIN; UPDATE _Globals SET PreviousLevel='B'; CREATE TABLE Filler (x);"
                       "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
                       " INSERT INTO Filler SELECT randomblob(200) FROM n;");
    const std::string journal = WorldFile() + "-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    const std::string found = TestSupport::ReadBytes(WorldFile());
    const std::string journalFound = TestSupport::ReadBytes(journal);
    Start();
    // The reads of the world and its journal from the system, as the copy makes them.
    int64_t reads = 0;
    std::function<bool(int64_t)> refuseRead = [](int64_t) { return false; };
    struct Hook {
        explicit Hook(const std::function<bool(const String&)>& refuse) { Win360FSWrapper::RefuseReads(refuse); }
        ~Hook() { Win360FSWrapper::RefuseReads(nullptr); }
    } hook([&](const String& path) {
        const std::string name = std::filesystem::path(path.AsCharPtr()).filename().string();
        if (name != "world.db4" && name != "world.db4-journal") return false;
        return refuseRead(++reads);
    });
    const Db::DbServer::KeptCopy copy = Db::DbServer::Instance()->KeepWorldAsFound(WorldFile().c_str());
    ASSERT_FALSE(copy.path.IsEmpty());
    Db::DbServer::Instance()->DiscardWorldCopy(copy.path);
    const int64_t copyReads = reads;
    ASSERT_GT(copyReads, 1);
    for (const bool persistent : {false, true}) {
        for (int64_t n = 1; n <= copyReads; n++) {
            SCOPED_TRACE(std::string(persistent ? "refused from read " : "refused read ") + std::to_string(n));
            PutBackWorld(found, journalFound);
            TestSupport::ConsoleLog warnings;
            reads = 0;
            refuseRead = [n, persistent](int64_t read) { return read == n || (persistent && read > n); };
            const bool opened = unit_->LoadProfileWorld();
            refuseRead = [](int64_t) { return false; };
            const std::string shown = warnings.Boxes();
            const bool told = persistent && n < copyReads;
            EXPECT_EQ(opened, !told) << shown;
            if (told) {
                EXPECT_EQ(warnings.BoxCount(), 1) << shown;
                EXPECT_NE(shown.find("'" + WorldFile() + "' is not opened: it has a journal beside it"),
                          std::string::npos)
                    << shown;
                EXPECT_NE(shown.find("could not be read"), std::string::npos) << shown;
                // As a player chosen in the player choice is refused: a sentence of its own.
                const std::string refusal = unit_->GetWorldRefusal().AsCharPtr();
                EXPECT_EQ(refusal.rfind("its saved game '" + WorldFile() + "' has a journal beside it", 0), 0u)
                    << refusal;
                EXPECT_EQ(shown.find("disk full"), std::string::npos) << shown;
                EXPECT_EQ(shown.find("Make room"), std::string::npos) << shown;
                EXPECT_TRUE(gameServer_->IsQuitRequested());
                EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
                EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), found);
                EXPECT_EQ(TestSupport::ReadBytes(journal), journalFound);
            } else {
                EXPECT_EQ(shown, "");
                EXPECT_EQ(Previous(), "A");  // the saved game, its journal played back
                EXPECT_FALSE(gameServer_->IsQuitRequested());
                unit_->CleanupWorld();
                if (Db::DbServer::Instance()->HasGameDatabase()) Db::DbServer::Instance()->CloseGameDatabase();
                EXPECT_FALSE(std::filesystem::exists(journal));
            }
            // Nothing beside them: no copy, whole or cut.
            for (const auto& entry : std::filesystem::directory_iterator(ProfileFolder())) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("world.db4", 0) != 0) continue;
                EXPECT_TRUE(name == "world.db4" || name == "world.db4-journal") << name;
            }
        }
    }
    gameServer_->SetQuitRequested(false);
}

// A journal beside the saved game whose copy as found the disk refuses to write: the start
// tells what the disk said, a full disk as a full disk and an error as an error, and leaves
// the saved game and its journal as they were.
TEST_F(BaseGameFeatureUnitTest, AWorldCopyAsFoundThatCannotBeWrittenIsToldAsTheDiskSaid) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    Stop();
    DbTest::RunAndKill(WorldFile(), "BEGIN; UPDATE _Globals SET PreviousLevel='B';");
    const std::string journal = WorldFile() + "-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    const std::string found = TestSupport::ReadBytes(WorldFile());
    const std::string journalFound = TestSupport::ReadBytes(journal);
    const struct {
        int error;
        const char* words;
        const char* advice;
    } cases[] = {
        {ENOSPC, "could be made: the disk is full (", "Make room on the disk and start the game again."},
        {EIO, "could be made: the disk reported an error (", "Check the disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        PutBackWorld(found, journalFound);
        Win360FSWrapper::RefuseWrites([&](const String& path) {
            return std::string(path.AsCharPtr()).find("as-found") != std::string::npos ? c.error : 0;
        });
        TestSupport::ConsoleLog warnings;
        const bool opened = unit_->LoadProfileWorld();
        Win360FSWrapper::RefuseWrites(nullptr);
        EXPECT_FALSE(opened);
        const std::string shown = warnings.Boxes();
        EXPECT_EQ(warnings.BoxCount(), 1) << shown;
        EXPECT_NE(shown.find(c.words), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.advice), std::string::npos) << shown;
        EXPECT_EQ(shown.find("?"), std::string::npos) << shown;
        EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), found);
        EXPECT_EQ(TestSupport::ReadBytes(journal), journalFound);
    }
    gameServer_->SetQuitRequested(false);
}

// The first start makes a new world: the template copied (written, synced, its folder
// synced), then opened, stamped (SQLite's writes and syncs) and its globals read. Each of
// those writes, syncs and reads refused once in turn, the disk working again after it: the
// world is made once more and the game starts with no box, the world whole. Refused at
// every attempt: no world is left behind, and the reason is told as what it is, a full
// disk as a full disk, any other refusal as the disk's error.
TEST_F(BaseGameFeatureUnitTest, ANewWorldRefusedOnceAtTheFirstStartIsMadeOnceMore) {
    const auto isCopy = [](const String& path) {
        const std::string name = std::filesystem::path(path.AsCharPtr()).filename().string();
        return name.rfind(".world.db4.vantris-partial-", 0) == 0;
    };
    const auto isTemplate = [](const String& path) {
        return std::string(path.AsCharPtr()).find("export/db/game.db4") != std::string::npos;
    };
    // Each refusal counts its own calls; `refuseAt` (1-based) or every call from it when
    // `persistent`, 0 for none.
    int64_t calls = 0, refuseAt = 0;
    bool persistent = false;
    const auto refuseNow = [&] {
        ++calls;
        return refuseAt > 0 && (calls == refuseAt || (persistent && calls > refuseAt));
    };
    int copyError = EIO;
    const auto clearHooks = [] {
        Win360FSWrapper::RefuseWrites(nullptr);
        Win360FSWrapper::RefuseReads(nullptr);
        IO::RefuseSyncs(nullptr);
        Db::Sqlite3Vfs::ClearFaults();
    };
    struct AtEnd {
        std::function<void()> run;
        ~AtEnd() { run(); }
    } atEnd{clearHooks};
    struct Refusal {
        const char* what;
        std::function<void()> install;  // counts the calls (and refuses them) through refuseNow
        const char* words;              // the reason when refused at every attempt
    };
    const Refusal refusals[] = {
        {"copy write",
         [&] {
             Win360FSWrapper::RefuseWrites([&](const String& p) { return isCopy(p) && refuseNow() ? copyError : 0; });
         },
         "The disk reported an error ('"},
        {"copy sync", [&] { IO::RefuseSyncs([&](const String& p) { return isCopy(p) && refuseNow() ? EIO : 0; }); },
         "The disk reported an error ('"},
        {"template read",
         [&] { Win360FSWrapper::RefuseReads([&](const String& p) { return isTemplate(p) && refuseNow(); }); },
         "The disk reported an error (the game's content '"},
    };
    // SQLite's writes, syncs and reads of the new world, counted by the file layer.
    struct SqliteRefusal {
        const char* what;
        int64_t (*count)();
        std::function<void(int32_t, bool)> arm;
        const char* words;
    };
    const SqliteRefusal sqliteRefusals[] = {
        {"world write", &Db::Sqlite3Vfs::GetWriteCount,
         [](int32_t n, bool always) { Db::Sqlite3Vfs::FailNthWrite(n, always); }, "The disk reported an error ('"},
        {"world write, disk full", &Db::Sqlite3Vfs::GetWriteCount,
         [](int32_t n, bool always) { Db::Sqlite3Vfs::FailNthWrite(n, always, true); }, "The disk is full ('"},
        {"world sync", &Db::Sqlite3Vfs::GetSyncCount,
         [](int32_t n, bool always) { Db::Sqlite3Vfs::FailNthSync(n, always); }, "The disk reported an error ('"},
        {"world read", &Db::Sqlite3Vfs::GetReadCount,
         [](int32_t n, bool always) { Db::Sqlite3Vfs::FailNthRead(n, always); }, "The disk reported an error ('"},
    };
    const auto freshStart = [&] {
        Stop();
        std::filesystem::remove_all(data_ + "/Tamblix");
        Start();
        gameServer_->SetQuitRequested(false);
    };
    // Started: the menu of a whole, stamped world, nothing told and nothing left beside it.
    const auto expectStarted = [&](bool started, const TestSupport::ConsoleLog& warnings) {
        EXPECT_TRUE(started) << warnings.Output();
        EXPECT_EQ(warnings.Boxes(), "");
        EXPECT_EQ(Level(), "menu_final");
        EXPECT_EQ(unit_->GetNewGameRefusal(), "");
        Stop();
        EXPECT_EQ(Sqlite(WorldFile(), "PRAGMA integrity_check; SELECT count(*) FROM _Version_;"), "ok\n1");
        for (const auto& entry : std::filesystem::directory_iterator(ProfileFolder())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "world.db4" || name == "player_1.xml") << name;
        }
        Start();
    };
    // Refused at every attempt: false, no world left, and the reason told as it is.
    const auto expectRefused = [&](bool started, const char* words, const char* advice) {
        EXPECT_FALSE(started);
        const std::string why = unit_->GetNewGameRefusal().AsCharPtr();
        EXPECT_EQ(why.rfind(words, 0), 0u) << why;
        EXPECT_EQ(why.find("full") == std::string::npos, std::string(words).find("full") == std::string::npos) << why;
        EXPECT_EQ(std::string(unit_->GetNewGameRefusalAdvice().AsCharPtr()), advice);
        EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
        EXPECT_FALSE(gameServer_->IsQuitRequested());  // the caller tells the player and ends the game
        if (std::filesystem::exists(ProfileFolder())) {
            for (const auto& entry : std::filesystem::directory_iterator(ProfileFolder())) {
                EXPECT_EQ(entry.path().filename().string().rfind("world.db4", 0), std::string::npos)
                    << entry.path();
                EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << entry.path();
            }
        }
    };
    const char* const checkDisk = "Check the disk (its cable, the card reader or the network folder)";

    for (const Refusal& refusal : refusals) {
        for (const int error : {EIO, ENOSPC}) {
            if (error == ENOSPC && std::string(refusal.what) != "copy write") continue;
            SCOPED_TRACE(std::string(refusal.what) + (error == ENOSPC ? ", disk full" : ""));
            copyError = error;
            freshStart();
            refusal.install();
            calls = 0;
            refuseAt = 0;
            persistent = false;
            ASSERT_TRUE(unit_->LoadProfileWorld());
            const int64_t count = calls;
            ASSERT_GT(count, 0);
            for (int64_t n = 1; n <= count; n++) {
                SCOPED_TRACE("refused once at " + std::to_string(n) + " of " + std::to_string(count));
                freshStart();
                TestSupport::ConsoleLog warnings;
                calls = 0;
                refuseAt = n;
                expectStarted(unit_->LoadProfileWorld(), warnings);
            }
            freshStart();
            calls = 0;
            refuseAt = 1;
            persistent = true;
            TestSupport::ConsoleLog warnings;
            const bool started = unit_->LoadProfileWorld();
            refuseAt = 0;
            expectRefused(started, error == ENOSPC ? "The disk is full ('" : refusal.words,
                          error == ENOSPC ? "Make room on the disk" : checkDisk);
        }
    }
    clearHooks();
    for (const SqliteRefusal& refusal : sqliteRefusals) {
        SCOPED_TRACE(refusal.what);
        // The calls of the new world's making alone: its copy opened, stamped, its globals read.
        freshStart();
        std::filesystem::create_directories(ProfileFolder());
        const int64_t before = refusal.count();
        ASSERT_TRUE(Db::DbServer::Instance()->NewGameDatabase(ProfileFolder().c_str(), WorldFile().c_str()));
        GlobalAttrsManager::Instance()->LoadAttributes();
        const int64_t count = refusal.count() - before;
        Db::DbServer::Instance()->CloseGameDatabase();
        ASSERT_GT(count, 0);
        for (int64_t n = 1; n <= count; n++) {
            SCOPED_TRACE("refused once at " + std::to_string(n) + " of " + std::to_string(count));
            freshStart();
            TestSupport::ConsoleLog warnings;
            refusal.arm(int32_t(n), false);
            const bool started = unit_->LoadProfileWorld();
            Db::Sqlite3Vfs::ClearFaults();
            expectStarted(started, warnings);
        }
        freshStart();
        TestSupport::ConsoleLog warnings;
        refusal.arm(1, true);
        const bool started = unit_->LoadProfileWorld();
        Db::Sqlite3Vfs::ClearFaults();
        const bool full = std::string(refusal.words).find("full") != std::string::npos;
        expectRefused(started, refusal.words, full ? "Make room on the disk" : checkDisk);
    }
    // A read the content refused before is none of the new world's: the world is made once,
    // and the level's load tells the content's refusal.
    freshStart();
    Db::DbServer::Instance()->GetStaticDatabase()->NoteReadFailure(Db::Database::FileFailure::DiskError,
                                                                    "disk I/O error");
    TestSupport::ConsoleLog warnings;
    unit_->LoadProfileWorld();
    EXPECT_EQ(warnings.Output().find("made once more"), std::string::npos) << warnings.Output();
    EXPECT_NE(warnings.Boxes().find("The game's content '"), std::string::npos) << warnings.Boxes();
    EXPECT_EQ(unit_->GetNewGameRefusal(), "");
    EXPECT_TRUE(std::filesystem::exists(WorldFile()));
    gameServer_->SetQuitRequested(false);
}

TEST_F(BaseGameFeatureUnitTest, AWorldPathThatIsNoFileIsNamedAndLeftAlone) {
    std::filesystem::create_directories(WorldFile());
    TestSupport::ConsoleLog warnings;
    EXPECT_FALSE(unit_->LoadProfileWorld());
    EXPECT_NE(warnings.Boxes().find("'" + WorldFile() + "' is a folder"), std::string::npos) << warnings.Boxes();
    EXPECT_TRUE(std::filesystem::is_directory(WorldFile()));
    EXPECT_FALSE(Db::DbServer::Instance()->HasGameDatabase());
}

TEST_F(BaseGameFeatureUnitTest, ASavedLevelThatDoesNotExistStartsAtTheStartLevel) {
    // A switch to a level the world lacks is not saved as the level to resume at.
    ASSERT_TRUE(unit_->LoadLevel("A"));
    unit_->SetLevelToSwitch("Nowhere");
    unit_->CleanupWorld();
    unit_->SetLevelToSwitch("");
    Stop();
    EXPECT_EQ(Globals(), "A|A");

    // A world that names such levels all the same starts without them, with a warning.
    Sqlite(WorldFile(), "UPDATE _Globals SET CurrentLevel='Nowhere', PreviousLevel='Gone';");
    Start();
    TestSupport::ConsoleLog warnings;
    EXPECT_TRUE(unit_->LoadProfileWorld());
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(Previous(), "");
    EXPECT_NE(warnings.Warnings().find("'Nowhere'"), std::string::npos) << warnings.Warnings();
    EXPECT_NE(warnings.Warnings().find("'Gone'"), std::string::npos) << warnings.Warnings();
}

TEST_F(BaseGameFeatureUnitTest, ContinueWithoutAWorldStartsANewGameForTheProfileAsked) {
    // "Ann" is the starting profile; another player is current.
    const std::string ann = data_ + "/Tamblix/QuarvelWorld/Ann";
    TestSupport::WriteBytes(ann + "/Ann.xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile><attrName title=\"default\" "
                            "type=\"bool\" value=\"true\"/></Profile>\n");
    LoaderServer::Instance()->SetCurrentProfile(Profile("player_1"));
    EXPECT_TRUE(unit_->ContinueGame());
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_TRUE(std::filesystem::exists(ann + "/world.db4"));
    EXPECT_FALSE(std::filesystem::exists(WorldFile()));
}

TEST_F(BaseGameFeatureUnitTest, ARefusedSaveIsNeverAppliedToAnotherProfilesWorld) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    CategoryManager* categories = CategoryManager::Instance();
    const Array<CategoryManager::InstanceRow> apple =
        categories->FindInstancesByAttr(Attr::Attribute(Attr::Id, "a1"), true, true);
    ASSERT_EQ(apple.Size(), 1);
    categories->DeleteInstance(apple[0]);
    // The save is refused at its commit; the deletion stays pending.
    Db::Sqlite3Vfs::FailNthSync(1);
    EXPECT_FALSE(categories->SaveInstances());
    Db::Sqlite3Vfs::ClearFaults();
    ASSERT_EQ(categories->GetNumPendingDeletions(), 1);

    // Another player's world is a copy of the same template: the same Guids stand in it.
    LoaderServer::Instance()->SetCurrentProfile(Profile("Bob"));
    TestSupport::ConsoleLog warnings;
    ASSERT_TRUE(unit_->NewGame("A"));
    EXPECT_TRUE(unit_->SaveGame());
    EXPECT_EQ(categories->GetNumPendingDeletions(), 0);
    EXPECT_NE(warnings.Warnings().find("dropped"), std::string::npos) << warnings.Warnings();
    Stop();
    const std::string bob = data_ + "/Tamblix/QuarvelWorld/Bob/world.db4";
    EXPECT_EQ(Sqlite(bob, "SELECT count(*) FROM _Instance_Item WHERE Id='a1';"), "1");
}

// A save refused at its very end (the commit), after every row was written inside it: the
// file keeps its last save, and nothing the save wrote is taken as saved, so the next save
// writes the deletion again.
TEST_F(BaseGameFeatureUnitTest, ASaveRefusedAtItsCommitIsWrittenWholeByTheNext) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    CategoryManager* categories = CategoryManager::Instance();
    const Array<CategoryManager::InstanceRow> apple =
        categories->FindInstancesByAttr(Attr::Attribute(Attr::Id, "a1"), true, true);
    ASSERT_EQ(apple.Size(), 1);
    categories->DeleteInstance(apple[0]);
    {
        // Refused at a sync, the commit may or may not have reached the disk: the player is
        // told just that (the world, new, was never saved before).
        TestSupport::ConsoleLog warnings;
        Db::Sqlite3Vfs::FailNthSync(1, true);
        EXPECT_FALSE(unit_->SaveGame());
        Db::Sqlite3Vfs::ClearFaults();
        EXPECT_NE(warnings.Boxes().find("holds this save or the new game as it began"), std::string::npos)
            << warnings.Boxes();
        EXPECT_EQ(warnings.Boxes().find("keeps its last save"), std::string::npos) << warnings.Boxes();
    }
    EXPECT_EQ(categories->GetNumPendingDeletions(), 1);
    {
        // At its first attempt: the tables the refused save made are made again.
        TestSupport::ConsoleLog warnings;
        EXPECT_TRUE(unit_->SaveGame());
        EXPECT_EQ(warnings.Warnings().find("tried once more"), std::string::npos) << warnings.Warnings();
    }
    EXPECT_EQ(categories->GetNumPendingDeletions(), 0);
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT count(*) FROM _Instance_Item WHERE Id='a1';"), "0");
}

// The rollback of a save refused at its sync also undoes the tables and columns the save
// created: the table objects follow the file, so the next save, the close's (made once),
// creates them again and reaches the file at its first attempt.
TEST_F(BaseGameFeatureUnitTest, AfterASaveRefusedAtItsSyncTheNextSaveCreatesItsTablesAgain) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    ASSERT_FALSE(Db::DbServer::Instance()->GetGameDatabase()->HasTable("TimeSources"));  // made by the first save
    CategoryManager* categories = CategoryManager::Instance();
    const Array<CategoryManager::InstanceRow> apple =
        categories->FindInstancesByAttr(Attr::Attribute(Attr::Id, "a1"), true, true);
    ASSERT_EQ(apple.Size(), 1);
    categories->DeleteInstance(apple[0]);
    Db::Sqlite3Vfs::FailNthSync(1, true);
    EXPECT_FALSE(unit_->SaveGame());
    Db::Sqlite3Vfs::ClearFaults();

    TestSupport::ConsoleLog warnings;
    Stop();
    EXPECT_EQ(warnings.Boxes(), "");
    EXPECT_EQ(warnings.Warnings().find("not saved"), std::string::npos) << warnings.Warnings();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT count(*) FROM _Instance_Item WHERE Id='a1';"), "0");
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT count(*) FROM TimeSources;"), "1");
}

// A read the world refused during play leaves the managers short of the game: no later
// save writes what they hold over the last save. The refused read is a real one: the
// connection lets go of its cached pages first, so the query has to go to the disk.
TEST_F(BaseGameFeatureUnitTest, AReadRefusedDuringPlayLeavesTheFileAtItsLastSave) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    ASSERT_TRUE(unit_->SaveGame());
    RefPtr<Game::Entity> apple = EntityManager::Instance()->GetEntities()[0];
    apple->GetValueTable()->SetString(Attr::Name, apple->GetRow(), "Green apple");
    const RefPtr<Db::Database> world = Db::DbServer::Instance()->GetGameDatabase();
    {
        RefPtr<Db::Command> shrink = Db::DbFactory::Instance()->CreateCommand();
        ASSERT_TRUE(shrink->CompileAndExecute(world, "PRAGMA shrink_memory"));
        Db::Sqlite3Vfs::FailNthRead(1);
        RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
        reader->SetDatabase(world);
        reader->SetTableName("_Instance_Item");
        EXPECT_FALSE(reader->Open());
        Db::Sqlite3Vfs::ClearFaults();
        reader->Close();
    }
    ASSERT_NE(world->GetReadFailure(), Db::Database::FileFailure::NoFailure);

    const std::string lastSave = TestSupport::ReadBytes(WorldFile());
    const int64_t writes = Db::Sqlite3Vfs::GetWriteCount();
    {
        TestSupport::ConsoleLog warnings;
        EXPECT_FALSE(unit_->SaveGame());
        EXPECT_NE(warnings.Boxes().find("could not be read"), std::string::npos) << warnings.Boxes();
    }
    EXPECT_EQ(Db::Sqlite3Vfs::GetWriteCount(), writes);
    EXPECT_EQ(TestSupport::ReadBytes(WorldFile()), lastSave);
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Apple");
}

// A write refused once, the disk working again after it: the save is tried once more at
// once and reaches the file whole, and the player is told nothing.
TEST_F(BaseGameFeatureUnitTest, ASaveRefusedOnceIsTriedAgainAtOnce) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    RefPtr<Game::Entity> apple = EntityManager::Instance()->GetEntities()[0];
    for (const bool diskFull : {false, true}) {
        const std::string name = diskFull ? "Red apple" : "Green apple";
        apple->GetValueTable()->SetString(Attr::Name, apple->GetRow(), name.c_str());
        TestSupport::ConsoleLog warnings;
        Db::Sqlite3Vfs::FailNthWrite(1, false, diskFull);
        EXPECT_TRUE(unit_->SaveGame());
        Db::Sqlite3Vfs::ClearFaults();
        EXPECT_EQ(warnings.Boxes(), "");
        EXPECT_NE(warnings.Warnings().find("the save is tried once more"), std::string::npos) << warnings.Warnings();
        EXPECT_EQ(std::string(apple->GetString(Attr::Name).AsCharPtr()), name);
    }
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Red apple");
}

// A save that keeps the level lets the properties write the state a saved level starts
// from into the attributes. Tried once more after a refused write, it starts again from the
// running values (never from what the first try wrote), and the level keeps them after it.
TEST_F(BaseGameFeatureUnitTest, ASaveTriedOnceMoreStartsAgainFromTheRunningValues) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    RefPtr<Game::Entity> apple = EntityManager::Instance()->GetEntities()[0];
    apple->GetValueTable()->SetString(Attr::Name, apple->GetRow(), "Green apple");
    ProbeProperty::marksSaves = true;
    TestSupport::ConsoleLog warnings;
    Db::Sqlite3Vfs::FailNthWrite(1);
    EXPECT_TRUE(unit_->SaveGame());
    Db::Sqlite3Vfs::ClearFaults();
    ProbeProperty::marksSaves = false;
    EXPECT_NE(warnings.Warnings().find("the save is tried once more"), std::string::npos) << warnings.Warnings();
    EXPECT_EQ(std::string(apple->GetString(Attr::Name).AsCharPtr()), "Green apple");
    // The file as the save left it (the game holds it locked: read as a copy).
    const std::string copy = temp_.File("copy.db4");
    TestSupport::WriteBytes(copy, TestSupport::ReadBytes(WorldFile()));
    EXPECT_EQ(Sqlite(copy, "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Green apple as saved");
}

// A first try whose commit the disk did not confirm, then a second try refused otherwise:
// the box tells both, each with its own reason, and says the file may hold the save (the
// first try may have reached it), never that it keeps its last save.
TEST_F(BaseGameFeatureUnitTest, ASecondTryRefusedAfterAnUnconfirmedCommitIsToldWithIt) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    RefPtr<Game::Entity> apple = EntityManager::Instance()->GetEntities()[0];
    apple->GetValueTable()->SetString(Attr::Name, apple->GetRow(), "Green apple");
    TestSupport::ConsoleLog warnings;
    const int64_t syncs = Db::Sqlite3Vfs::GetSyncCount();
    Db::Sqlite3Vfs::FailNthSync(1);
    // Once the first try met its refused sync, the second finds the disk full.
    ProbeProperty::onSave = [syncs] {
        if (Db::Sqlite3Vfs::GetSyncCount() > syncs) Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    };
    EXPECT_FALSE(unit_->SaveGame());
    ProbeProperty::onSave = nullptr;
    Db::Sqlite3Vfs::ClearFaults();
    const std::string boxes = warnings.Boxes();
    EXPECT_NE(boxes.find("The disk did not confirm that the save was written (disk I/O error). Tried once more, the "
                         "save was refused: the disk is full (database or disk is full)."),
              std::string::npos)
        << boxes;
    EXPECT_NE(boxes.find("The first try may have reached the disk: the saved game"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("keeps its last save"), std::string::npos) << boxes;
    EXPECT_TRUE(unit_->SaveGame());
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Green apple");
}

// The save that leaves a level writes the state it is left in (here a property's mark),
// which no other save writes. Refused (it is not tried again), the switch goes on, and the
// next save writes that state with the rest.
TEST_F(BaseGameFeatureUnitTest, ALevelLeftWhoseSaveWasRefusedIsWrittenByTheNextSave) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    gameServer_->Start();
    ProbeProperty::onLeave = [](Game::Entity* entity) {
        // (The save that leaves a level runs the entities' save twice.)
        const String name = entity->GetString(Attr::Name);
        if (name.FindStringIndex(" as left", 0) < 0) entity->SetString(Attr::Name, name + " as left");
        // The next write of this save finds the disk full.
        Db::Sqlite3Vfs::FailNthWrite(1, false, true);
    };
    TestSupport::ConsoleLog warnings;
    unit_->SetLevelToSwitch("B");
    for (int frame = 0; frame < 4; frame++) gameServer_->OnFrame();
    ProbeProperty::onLeave = nullptr;
    Db::Sqlite3Vfs::ClearFaults();
    EXPECT_EQ(Level(), "B");
    EXPECT_NE(warnings.Boxes().find("the game tries again at the next save"), std::string::npos) << warnings.Boxes();
    EXPECT_TRUE(unit_->SaveGame());
    const std::string copy = temp_.File("copy.db4");
    TestSupport::WriteBytes(copy, TestSupport::ReadBytes(WorldFile()));
    EXPECT_EQ(Sqlite(copy, "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Apple as left");
}

// A switch whose save is refused is given up before anything of the level is torn down:
// the player stays in the level as it is in memory, is told every time, and the next
// switch saves it all.
TEST_F(BaseGameFeatureUnitTest, ASwitchWhoseSaveIsRefusedKeepsTheLevelAsItIs) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    gameServer_->Start();
    RefPtr<Game::Entity> apple = EntityManager::Instance()->GetEntities()[0];
    apple->GetValueTable()->SetString(Attr::Name, apple->GetRow(), "Green apple");
    TestSupport::ConsoleLog warnings;
    for (int attempt = 1; attempt <= 2; attempt++) {
        SCOPED_TRACE(attempt);
        interface_->log.clear();
        Db::Sqlite3Vfs::FailNthWrite(1, true, true);
        unit_->SetLevelToSwitch("B");
        for (int frame = 0; frame < 4; frame++) gameServer_->OnFrame();
        Db::Sqlite3Vfs::ClearFaults();
        EXPECT_EQ(Level(), "A");
        EXPECT_TRUE(unit_->GetLevelToSwitch().IsEmpty());
        EXPECT_FALSE(unit_->IsLoadScreenShown());
        EXPECT_EQ(interface_->log, (std::vector<std::string>{"Load 'B'", "Clean ''"}));
        EXPECT_EQ(EntityIds(), (std::vector<std::string>{"a1", "a2"}));
        EXPECT_EQ(std::string(apple->GetString(Attr::Name).AsCharPtr()), "Green apple");
    }
    size_t told = 0;
    for (size_t at = warnings.Boxes().find("You stay here"); at != std::string::npos;
         at = warnings.Boxes().find("You stay here", at + 1)) {
        told++;
    }
    EXPECT_EQ(told, 2u) << warnings.Boxes();
    EXPECT_NE(warnings.Boxes().find("The disk is full"), std::string::npos) << warnings.Boxes();

    unit_->SetLevelToSwitch("B");
    for (int frame = 0; frame < 4; frame++) gameServer_->OnFrame();
    EXPECT_EQ(Level(), "B");
    Stop();
    EXPECT_EQ(Sqlite(WorldFile(), "SELECT Name FROM _Instance_Item WHERE Id='a1';"), "Green apple");
}

// A refused save that lets the game play on is told once for each world: a new game (or
// another player's world) is told again; the close says what it loses.
TEST_F(BaseGameFeatureUnitTest, ARefusedSaveIsToldOnceAWorldAndTheCloseSaysWhatIsLost) {
    ASSERT_TRUE(unit_->LoadLevel("A"));
    TestSupport::ConsoleLog warnings;
    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    EXPECT_FALSE(unit_->SaveGame());
    EXPECT_FALSE(unit_->SaveGame());
    Db::Sqlite3Vfs::ClearFaults();
    LoaderServer::Instance()->SetCurrentProfile(Profile("Bob"));
    ASSERT_TRUE(unit_->NewGame("A"));
    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    EXPECT_FALSE(unit_->SaveGame());
    const std::string whilePlaying = warnings.Boxes();
    unit_->CleanupWorld();
    Db::Sqlite3Vfs::ClearFaults();
    const std::string atTheClose = warnings.Boxes().substr(whilePlaying.size());
    size_t told = 0;
    for (size_t at = whilePlaying.find("the game tries again at the next save"); at != std::string::npos;
         at = whilePlaying.find("the game tries again at the next save", at + 1)) {
        told++;
    }
    EXPECT_EQ(told, 2u) << whilePlaying;
    EXPECT_NE(atTheClose.find("what was done since then is lost"), std::string::npos) << atTheClose;
}

// A refused close says what the file truly holds: a world made as a new game holds that game
// as it began until a save reaches it (its file has none of a save's tables), never "its last
// save"; once a save reached it, or for a saved game opened, the file keeps its last save.
TEST_F(BaseGameFeatureUnitTest, ARefusedCloseOfANewGameNeverClaimsALastSave) {
    enum class Before { NewAtStart, NewInALevel, NewSavedOnce, SavedGameOpened };
    const struct {
        const char* name;
        Before before;
        const char* told;
        bool saveInFile;
    } cases[] = {
        {"the menu of a new game", Before::NewAtStart, "holds the new game only as it began.\n", false},
        {"a level of a new game", Before::NewInALevel,
         "holds the new game only as it began: what was done since then is lost.", false},
        {"a new game saved once", Before::NewSavedOnce, "keeps its last save: what was done since then is lost.",
         true},
        {"a saved game opened", Before::SavedGameOpened, "keeps its last save.\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        std::filesystem::remove_all(data_ + "/Tamblix");
        Start();
        if (c.before == Before::SavedGameOpened) {
            ASSERT_TRUE(unit_->LoadLevel("A"));
            Restart();
        }
        if (c.before == Before::NewInALevel || c.before == Before::NewSavedOnce) {
            ASSERT_TRUE(unit_->LoadLevel("A"));
        } else {
            ASSERT_TRUE(unit_->LoadProfileWorld());
        }
        if (c.before == Before::NewSavedOnce) {
            ASSERT_TRUE(unit_->SaveGame());
        }
        TestSupport::ConsoleLog warnings;
        Db::Sqlite3Vfs::FailNthWrite(1, true, true);
        unit_->CleanupWorld();
        Db::Sqlite3Vfs::ClearFaults();
        const std::string boxes = warnings.Boxes();
        EXPECT_EQ(warnings.BoxCount(), 1) << boxes;
        EXPECT_EQ(boxes.rfind("The game could not be saved. The disk is full (", 0), 0u) << boxes;
        EXPECT_NE(boxes.find("The saved game '" + WorldFile() + "' " + c.told), std::string::npos) << boxes;
        EXPECT_EQ(boxes.find("keeps its last save") != std::string::npos, c.saveInFile) << boxes;
        // What the words say of the file: a save's tables, or none (read as a copy: the game
        // holds the file locked).
        const std::string copy = temp_.File("copy.db4");
        TestSupport::WriteBytes(copy, TestSupport::ReadBytes(WorldFile()));
        EXPECT_EQ(Sqlite(copy, "SELECT count(*) FROM sqlite_master WHERE name='TimeSources';"),
                  c.saveInFile ? "1" : "0");
    }
}

// The memory a new game takes is kept and reused by the next: after the first games, new
// games in a level of 1,000 entities neither hold more memory from the system nor leave
// more in use.
TEST_F(BaseGameFeatureUnitTest, RepeatedNewGamesReuseTheirMemory) {
    Platform::SystemHeapConfigureProcess();
    Sqlite(home_ + "/export/db/game.db4",
           "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000)"
           " INSERT INTO _Instance_Item SELECT randomblob(16), 'B', 'item' || x, 'Item ' || x FROM n;");
    auto newGame = [this] {
        ASSERT_TRUE(unit_->NewGame("B"));
        ASSERT_EQ(EntityCount(), 1001);
        gameServer_->OnFrame();
        unit_->CleanupWorld();
        ProbeProperty::saves.clear();
    };
    for (int i = 0; i < 3; i++) newGame();
    const size_t inUse = HeapInUse();
    [[maybe_unused]] const size_t held = HeapHeld();
    for (int i = 0; i < 8; i++) newGame();
    EXPECT_LE(HeapInUse(), inUse + 64 * 1024) << inUse;
#if !defined(__SANITIZE_ADDRESS__)
    // (The sanitizer holds freed blocks back in its quarantine, so its heap grows.)
    EXPECT_LE(HeapHeld(), held) << held;
#endif
}

}  // namespace
