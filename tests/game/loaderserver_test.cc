// The loader server: the starting profile, levels and their layers over a world database
// made by sqlite3, the loaders it runs and the screenshot location.

#include "game/loaderserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "game/categorymanager.h"
#include "game/entityloader.h"
#include "game/entitymanager.h"
#include "game/factorymanager.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/game/worldcontent.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

/// A loader that records its calls.
class RecordingLoader : public LoaderBase {
public:
    // Load counts its calls, keeps a copy of the layers it was given, and always reports success.
    bool Load(const Array<String>& activeLayers) override {
        calls++;
        layers = activeLayers;
        return true;
    }
    int calls = 0;
    Array<String> layers;
};

class LoaderServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data home points into the temporary folder, so profiles and screenshots land under
        // UserFolder; the 1 overwrites any value already set.
        setenv("XDG_DATA_HOME", temp_.Path().c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        // The two identity strings are the two folder levels that UserFolder appends below the
        // data home.
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        // The server is created after the data home and the identity are set.
        server_ = LoaderServer::Create();
    }
    void TearDown() override {
        // The objects are released in the reverse order of their creation.
        server_ = nullptr;
        ioServer_ = nullptr;
    }
    fs::path UserFolder() const { return temp_.Path() / "Tamblix" / "QuarvelWorld"; }
    /// A profile folder with its settings file; folders made later are younger.
    void MakeProfile(const std::string& name, const std::string& settings) {
        // Each profile is stored as <name>/<name>.xml, with the given settings wrapped in a
        // Profile root element.
        TestSupport::WriteBytes((UserFolder() / name / (name + ".xml")).string(),
                                "<?xml version=\"1.0\"?><Profile>" + settings + "</Profile>");
        // The pause keeps the folders' times apart, even where the file system records them
        // coarsely.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Builds the bool attribute "default" as a profile file stores it; for example, Default(true)
    // gives value="true".
    static std::string Default(bool value) {
        return std::string("<attrName title=\"default\" type=\"bool\" value=\"") + (value ? "true" : "false") +
               "\"/>";
    }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<LoaderServer> server_;
};

// Two profiles marked to start with (a switch of players cut short between its two saves):
// the oldest folder's starts, and the other's flag is cleared on disk, so that the next start,
// or a later switch that clears only the current player's flag, never picks it again.
TEST_F(LoaderServerTest, OldestDefaultProfileWinsAndTheOthersFlagIsCleared) {
    // zeta is made first and so is the oldest, yet it sorts last by name, so a pick by name would
    // fail.
    MakeProfile("zeta", Default(true));
    // The extra attribute shows that clearing alpha's flag on disk keeps its other settings.
    MakeProfile("alpha", Default(true) + "<attrName title=\"nickname\" type=\"string\" value=\"Al\"/>");
    MakeProfile("omega", Default(true));
    EXPECT_TRUE(server_->Open());
    EXPECT_TRUE(server_->IsOpen());
    ASSERT_TRUE(server_->GetCurrentProfile());
    EXPECT_EQ(server_->GetCurrentProfile()->GetName(), "zeta");
    // The chosen profile has been read from its file, unlike the fallback profile.
    EXPECT_TRUE(server_->GetCurrentProfile()->IsLoaded());
    for (const char* name : {"zeta", "alpha", "omega"}) {
        SCOPED_TRACE(name);
        // Each profile is read again from disk; only zeta may still carry default set to true.
        RefPtr<UserProfile> saved = UserProfile::Create();
        saved->SetName(name);
        ASSERT_TRUE(saved->Load(String()));
        EXPECT_EQ(saved->GetAttr("default").GetBool(), std::string(name) == "zeta");
        if (std::string(name) == "alpha") {
            EXPECT_EQ(saved->GetAttr("nickname").GetString(), "Al");
        }
    }
}

TEST_F(LoaderServerTest, DamagedAndUnsafeProfilesArePassedOver) {
    // Older than the good one, and each would be the default if it could be read.
    MakeProfile("broken", Default(true) + "<attrName title=\"x\" type=\"bool\" value=\"maybe\"/>");
    // The XML is cut off inside a tag.
    MakeProfile("garbled", "<attrName title=\"default\"");
    // The file is valid, but a folder name starting with a dot is passed over.
    MakeProfile(".hidden", Default(true));
    // The file is readable, but the profile is not marked to start with.
    MakeProfile("notdefault", Default(false));
    // The youngest profile, and the only one that qualifies.
    MakeProfile("good", Default(true));
    server_->Open();
    EXPECT_EQ(server_->GetCurrentProfile()->GetName(), "good");
}

TEST_F(LoaderServerTest, WithoutADefaultProfilePlayerOneIsUsed) {
    // A profile exists, but none is marked, so the server starts the fallback profile instead.
    MakeProfile("anna", Default(false));
    server_->Open();
    EXPECT_EQ(server_->GetCurrentProfile()->GetName(), LoaderServer::FallbackProfileName);
    // The fallback profile exists only in memory; no file was read for it.
    EXPECT_FALSE(server_->GetCurrentProfile()->IsLoaded());
}

TEST_F(LoaderServerTest, CloseSavesTheCurrentProfileAndDropsLoaders) {
    MakeProfile("anna", Default(true));
    server_->Open();
    // The value is set after Open, so only the save in Close can put it on disk.
    server_->GetCurrentProfile()->SetInt("volume", 7);
    RefPtr<RecordingLoader> loader = new RecordingLoader;
    server_->AddEntityLoader(loader.Get());
    server_->Close();
    EXPECT_FALSE(server_->IsOpen());
    EXPECT_EQ(server_->GetEntityLoaders().Size(), 0);
    const std::string text = TestSupport::ReadBytes((UserFolder() / "anna" / "anna.xml").string());
    // The saved file is searched for the exact attribute form, and its text is printed if the
    // search fails.
    EXPECT_NE(text.find("title=\"volume\" type=\"int\" value=\"7\""), std::string::npos) << text;
}

TEST_F(LoaderServerTest, LoadersRunInOrderAndRemoveByIdentity) {
    RefPtr<RecordingLoader> first = new RecordingLoader;
    RefPtr<RecordingLoader> second = new RecordingLoader;
    server_->AddEntityLoader(first.Get());
    server_->AddEntityLoader(second.Get());
    // first is added a second time; one removal leaves one copy, after second.
    server_->AddEntityLoader(first.Get());
    server_->RemoveEntityLoader(first.Get());
    ASSERT_EQ(server_->GetEntityLoaders().Size(), 2);
    // second now comes first, so the removal took the earlier copy of first.
    EXPECT_EQ(server_->GetEntityLoaders()[0].Get(), second.Get());
    RefPtr<RecordingLoader> absent = new RecordingLoader;
    // Removing a loader that is not in the list changes nothing.
    server_->RemoveEntityLoader(absent.Get());
    Array<String> layers;
    layers.Append("night");
    server_->RunEntityLoaders(layers);
    // One call shows that exactly one copy of first was left in the list.
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->layers.Size(), 1);
}

TEST_F(LoaderServerTest, ScreenshotTakesTheFirstFreeNumber) {
    // The first call creates the capture folder.
    const IO::URI first = server_->GetScreenshotPath("png");
    EXPECT_TRUE(fs::is_directory(UserFolder() / "capture"));
    EXPECT_EQ(std::string(first.GetHostAndLocalPath().AsCharPtr()), (UserFolder() / "capture/screenshot0.png").string());
    TestSupport::WriteBytes((UserFolder() / "capture/screenshot0.jpg").string(), "x");
    TestSupport::WriteBytes((UserFolder() / "capture/screenshot1.bmp").string(), "x");
    // Numbers 0 and 1 are taken whatever the extension, and 10 does not block 2, so the next free
    // path is screenshot2.png.
    TestSupport::WriteBytes((UserFolder() / "capture/screenshot10.png").string(), "x");
    const IO::URI next = server_->GetScreenshotPath("png");
    EXPECT_EQ(std::string(next.GetHostAndLocalPath().AsCharPtr()), (UserFolder() / "capture/screenshot2.png").string());
}

TEST(EntityLoaderLayers, RowsBelongToActiveLayers) {
    Array<String> active;
    active.Append("night");
    active.Append("rain");
    // An empty layer list puts a row in every layer set.
    EXPECT_TRUE(EntityLoader::IsInActiveLayer("", active));
    // Layers are separated by semicolons; one active layer is enough.
    EXPECT_TRUE(EntityLoader::IsInActiveLayer("day;rain", active));
    EXPECT_FALSE(EntityLoader::IsInActiveLayer("day;fog", active));
    // The match is case-sensitive.
    EXPECT_FALSE(EntityLoader::IsInActiveLayer("Night", active));
    EXPECT_FALSE(EntityLoader::IsInActiveLayer(";", active));  // not empty, yet names no layer
}

// A whole level load: static and world databases made by sqlite3, the three managers and an
// entity loader.
class LevelLoadTest : public LoaderServerTest {
protected:
    void SetUp() override {
        LoaderServerTest::SetUp();
        const std::string staticDb = temp_.File("static.db4");
        const std::string worldDb = temp_.File("world.db4");
        // The static database lists four categories, each with its own instance table.
        DbTest::Sqlite(staticDb, WorldContent::CategoriesTableSql +
                                     "INSERT INTO _Categories VALUES ('Item', 0, 0, '', '_Instance_Item');"
                                     "INSERT INTO _Categories VALUES ('Picture', 0, 0, '', '_Instance_Picture');"
                                     "INSERT INTO _Categories VALUES ('Tree', 0, 0, '', '_Instance_Tree');"
                                     "INSERT INTO _Categories VALUES ('_Environment', 0, 0, '', '_Instance_Env');");
        // plain has no layers and rainy has sun and rain; twice appears twice, which makes loading
        // it fatal. Only the Item table has a _Layers column.
        DbTest::Sqlite(worldDb,
                       "CREATE TABLE _Instance_Levels (Id TEXT, _Layers TEXT);"
                       "INSERT INTO _Instance_Levels VALUES ('plain', '');"
                       "INSERT INTO _Instance_Levels VALUES ('rainy', 'sun;rain');"
                       "INSERT INTO _Instance_Levels VALUES ('twice', '');"
                       "INSERT INTO _Instance_Levels VALUES ('twice', '');"
                       "CREATE TABLE _Instance_Item (Guid BLOB, _Level TEXT, Id TEXT, _Layers TEXT);"
                       "CREATE TABLE _Instance_Picture (Guid BLOB, _Level TEXT, Id TEXT);"
                       "CREATE TABLE _Instance_Tree (Guid BLOB, _Level TEXT, Id TEXT);"
                       "CREATE TABLE _Instance_Env (Guid BLOB, _Level TEXT, Id TEXT);");
        // Both levels get the same rows, so a load that ignored the level would produce every id
        // twice.
        for (const char* level : {"plain", "rainy"}) {
            const std::string l = level;
            DbTest::Sqlite(worldDb,
                           "INSERT INTO _Instance_Item VALUES (randomblob(16), '" + l + "', 'always', '');"
                           "INSERT INTO _Instance_Item VALUES (randomblob(16), '" + l + "', 'wet', 'fog;rain');"
                           "INSERT INTO _Instance_Item VALUES (randomblob(16), '" + l + "', 'dry', 'fog');"
                           "INSERT INTO _Instance_Picture VALUES (randomblob(16), '" + l + "', 'frame');"
                           "INSERT INTO _Instance_Tree VALUES (randomblob(16), '" + l + "', 'tree');"
                           "INSERT INTO _Instance_Env VALUES (randomblob(16), '" + l + "', 'env');");
        }
        fs::create_directories(temp_.Path() / "system");
        // The system assign points into the temporary folder, so the blueprints below are read
        // from there.
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("system", (temp_.Path() / "system").string().c_str()));
        // Only Item and Picture have blueprints.
        TestSupport::WriteBytes((temp_.Path() / "system/blueprints.xml").string(),
                                "<BluePrints>"
                                "<Entity type=\"Item\" cppclass=\"Entity\"/>"
                                "<Entity type=\"Picture\" cppclass=\"Entity\"/>"
                                "</BluePrints>");
        // Databases first, then the factory, the categories and the entities, each activated, and
        // the entity loader last.
        dbServer_ = Db::DbServer::Create();
        ASSERT_TRUE(dbServer_->OpenStaticDatabase(staticDb.c_str()));
        ASSERT_TRUE(dbServer_->OpenGameDatabase(worldDb.c_str()));
        factory_ = FactoryManager::Create();
        categories_ = CategoryManager::Create();
        categories_->OnActivate();
        entities_ = EntityManager::Create();
        entities_->OnActivate();
        server_->AddEntityLoader(EntityLoader::Create());
    }
    // Teardown releases everything in the reverse order of the setup.
    void TearDown() override {
        entities_->RemoveAllEntities();
        entities_->OnDeactivate();
        entities_ = nullptr;
        categories_->OnDeactivate();
        categories_ = nullptr;
        factory_ = nullptr;
        dbServer_->CloseDatabases();
        dbServer_ = nullptr;
        LoaderServerTest::TearDown();
    }
    // Collects the Id of each entity in the manager's order and skips empty slots.
    std::vector<std::string> LoadedIds() const {
        std::vector<std::string> ids;
        for (const RefPtr<Game::Entity>& entity : entities_->GetEntities()) {
            if (entity) ids.push_back(entity->GetString(Attr::Id).AsCharPtr());
        }
        return ids;
    }

    RefPtr<Db::DbServer> dbServer_;
    RefPtr<FactoryManager> factory_;
    RefPtr<CategoryManager> categories_;
    RefPtr<EntityManager> entities_;
};

TEST_F(LevelLoadTest, LevelWithoutLayersCreatesOnlyLayerlessRows) {
    EXPECT_TRUE(server_->LoadLevel("plain"));
    // With no active layer, the rows "wet" and "dry" carry layers and are left out.
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"always", "frame"}));
    for (const RefPtr<Game::Entity>& entity : entities_->GetEntities()) {
        EXPECT_TRUE(entity->IsActive());
        // Each created entity is active and records the level it came from.
        EXPECT_EQ(entity->GetString(Attr::Level_), "plain");
    }
}

TEST_F(LevelLoadTest, RowsOfAnActiveLayerAreCreated) {
    EXPECT_TRUE(server_->LoadLevel("rainy"));
    // "wet" names fog and rain, the level sun and rain; "dry" names neither. Tree and
    // _Environment rows never become entities here.
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"always", "wet", "frame"}));
}

TEST_F(LevelLoadTest, MissingOrDoubledLevelsAreFatal) {
    // The parentheses are escaped because EXPECT_DEATH reads the message as a regular expression.
    EXPECT_DEATH(server_->LoadLevel("nowhere"), "LevelLoader::Load\\(\\): level 'nowhere' not found in world database!");
    EXPECT_DEATH(server_->LoadLevel("twice"), "LevelLoader::Load\\(\\): more then one level 'twice' in world database!");
}

}  // namespace
