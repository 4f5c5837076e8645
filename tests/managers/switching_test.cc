// Player switching: the players of the user folder (listings, free numbers, nicknames), their
// volume levels, and creating, selecting and deleting players in a running game whose world
// databases are real files: the world restarts behind the loading screen with a new game
// for a second new player and with the chosen player's own saved game on a selection.
#include "managers/changeplayermanager.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "db/sqlite3vfs.h"
#include "game/globalattrsmanager.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "tests/db/dbfixture.h"
#include "tests/managers/managersworld.h"
#include "tests/support/consolelog.h"
#include "tests/support/files.h"
#include "tests/support/filesizelimit.h"

// The manager with its audio messages recorded instead of sent.
class RecordingPlayers : public ChangePlayerManager {
    VANTRIS_DECLARE_CLASS(RecordingPlayers)
public:
    std::vector<std::string> volumes;

protected:
    void SendToAudio(const RefPtr<Audio::SetVolumeByCategory>& msg) override {
        char text[64];
        std::snprintf(text, sizeof(text), "%d:%.3f%s", msg->category, msg->level, msg->mute ? " mute" : "");
        volumes.push_back(text);
    }
};

VANTRIS_IMPLEMENT_CLASS(RecordingPlayers, "TCPM", ChangePlayerManager)
VANTRIS_REGISTER_CLASS(RecordingPlayers);

namespace {

using TestSupport::FileSizeLimit;

using DbTest::Sqlite;
using ManagersTest::Log;

class PlayerSwitchingTest : public ManagersTest::ManagersWorld {
protected:
    void SetUp() override {
        ManagersWorld::SetUp();
        players = RecordingPlayers::Create();
        gameUnit->AttachManager(players.Get());
    }
    void TearDown() override {
        players = nullptr;
        ManagersWorld::TearDown();
    }

    /// Writes the profile file of a player (only the settings given).
    void WriteProfile(const std::string& name, int number, const std::string& nickname, bool isDefault = false) {
        std::filesystem::create_directories(Folder(name));
        RefPtr<UserProfile> profile = UserProfile::Create();
        ASSERT_TRUE(profile->SetName(name.c_str()));
        if (number) profile->SetInt("nickname_index", number);
        if (!nickname.empty()) profile->SetString("nickname", nickname.c_str());
        profile->SetBool("default", isDefault);
        ASSERT_TRUE(profile->Save());
    }
    /// A setting of the profile as saved in its file, as text ("" when absent).
    std::string Saved(const std::string& name, const char* setting) const {
        RefPtr<UserProfile> profile = UserProfile::Create();
        profile->SetName(name.c_str());
        if (!profile->Load(String())) return "no file";
        const Variant& value = profile->GetAttr(setting);
        switch (value.GetType()) {
            case Variant::Bool: return value.GetBool() ? "true" : "false";
            case Variant::Int: return std::to_string(value.GetInt());
            case Variant::String: return value.GetString().AsCharPtr();
            default: return "";
        }
    }
    std::string Current() const { return LoaderServer::Instance()->GetCurrentProfile()->GetName().AsCharPtr(); }
    std::string Globals(const std::string& profile) const {
        return Sqlite(Folder(profile) + "/world.db4", "SELECT CurrentLevel, PreviousLevel FROM _Globals;");
    }
    /// The game started, Ann and Bob made, and Ann chosen and playing in room A.
    void AnnPlaysInRoomA() {
        ASSERT_TRUE(baseUnit->LoadProfileWorld());
        ASSERT_TRUE(gameServer->Start());
        players->CreatePlayer(1, "Ann");
        players->CreatePlayer(2, "Bob");
        players->SelectPlayer(1);
        SwitchTo("A");
    }

    RefPtr<RecordingPlayers> players;
};

TEST_F(PlayerSwitchingTest, ListsThePlayersOfTheUserFolder) {
    WriteProfile("player_1", 1, "Ann");
    WriteProfile("player_2", 2, "Bob");
    WriteProfile("player_4", 4, "Dora");
    WriteProfile("player_5", 0, "Nobody");                   // no number: not a player
    std::filesystem::create_directories(Folder("player_12"));  // no profile file
    TestSupport::WriteBytes(Folder("player_6") + "/player_6.xml", "<broken");

    const SortedMap<int32_t, String> names = players->ListPlayerNames();
    std::vector<std::string> listed;
    for (int32_t i = 0; i < names.Size(); i++) {
        listed.push_back(std::to_string(names.KeyAtIndex(i)) + " " + names.ValueAtIndex(i).AsCharPtr());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"1 Ann", "2 Bob", "4 Dora"}));
    EXPECT_EQ(players->FindFreePlayerIndex(), 3);

    std::vector<std::string> numbers;
    const Array<String> folders = players->ListPlayerNumbers();
    for (int32_t i = 0; i < folders.Size(); i++) numbers.push_back(folders[i].AsCharPtr());
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "12", "2", "4", "5", "6"}));

    for (int n : {3, 5, 6}) WriteProfile("player_" + std::to_string(n), n, "P" + std::to_string(n));
    EXPECT_EQ(players->FindFreePlayerIndex(), -1);
}

TEST_F(PlayerSwitchingTest, NicknamesNeedOneLetterDigitOrSpace) {
    const struct {
        const char* nickname;
        bool allowed;
    } cases[] = {{"#!A?*", true}, {"#!?*.-", false}, {"", false}, {"7", true}, {"z", true}, {" ", true}, {"\xc3\xa9", false}};
    for (const auto& c : cases) EXPECT_EQ(players->IsNicknameAllowed(c.nickname), c.allowed) << c.nickname;
    gameUnit->RemoveManager(players.Get());
    EXPECT_EQ(players->GetAllowedCharacters().Size(), 0);
    EXPECT_FALSE(players->IsNicknameAllowed("A"));
}

TEST_F(PlayerSwitchingTest, VolumesComeFromTheCurrentProfileAndMuteAtThreePercent) {
    // Activation applied the starting profile's levels: it holds none.
    EXPECT_EQ(players->volumes, (std::vector<std::string>{"1:0.500", "2:0.500", "0:0.500"}));

    const RefPtr<UserProfile>& profile = LoaderServer::Instance()->GetCurrentProfile();
    profile->SetFloat("sound_slide", 0.03f);
    profile->SetFloat("ambient_slide", 0.031f);
    profile->SetFloat("music_slide", 0.0f);
    players->volumes.clear();
    players->ApplyVolumes();
    EXPECT_EQ(players->volumes, (std::vector<std::string>{"1:0.030 mute", "2:0.031", "0:0.000 mute"}));

    LoaderServer::Instance()->SetCurrentProfile(RefPtr<UserProfile>());
    players->volumes.clear();
    players->ApplyVolumes();
    EXPECT_EQ(players->volumes, (std::vector<std::string>{"1:0.500", "2:0.500", "0:0.500"}));
}

// Levels a player's file holds out of range or of another type reach the sound side
// clamped to 0 ... 1, or as the default; each is reported with the file and the setting.
TEST_F(PlayerSwitchingTest, DamagedVolumeLevelsAreClampedOrDefaultedAndReported) {
    const struct {
        const char* music;
        const char* sound;
        const char* ambient;
        const char* sent;
    } cases[] = {
        {"type=\"float\" value=\"1e30\"", "type=\"float\" value=\"-1e30\"", "type=\"float\" value=\"nan\"",
         "1:0.000 mute|2:0.500|0:1.000"},
        {"type=\"int\" value=\"5\"", "type=\"string\" value=\"loud\"", "type=\"float\" value=\"0.25\"",
         "1:0.500|2:0.250|0:1.000"},
    };
    const std::string file = Folder("player_1") + "/player_1.xml";
    std::filesystem::create_directories(Folder("player_1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        TestSupport::WriteBytes(file, std::string("<Profile>") + "<attrName title=\"music_slide\" " + c.music + "/>" +
                                          "<attrName title=\"sound_slide\" " + c.sound + "/>" +
                                          "<attrName title=\"ambient_slide\" " + c.ambient + "/></Profile>");
        RefPtr<UserProfile> profile = UserProfile::Create();
        ASSERT_TRUE(profile->SetName("player_1"));
        ASSERT_TRUE(profile->Load(String()));
        LoaderServer::Instance()->SetCurrentProfile(profile);
        players->volumes.clear();
        testing::internal::CaptureStderr();
        players->ApplyVolumes();
        const std::string warnings = testing::internal::GetCapturedStderr();
        std::string sent;
        for (const std::string& volume : players->volumes) sent += (sent.empty() ? "" : "|") + volume;
        EXPECT_EQ(sent, c.sent);
        for (const char* setting : {"'music_slide'", "'sound_slide'"}) {
            EXPECT_NE(warnings.find(std::string("the setting ") + setting + " of the profile file '"),
                      std::string::npos)
                << warnings;
        }
        EXPECT_NE(warnings.find("player_1/player_1.xml'"), std::string::npos) << warnings;
    }
}

TEST_F(PlayerSwitchingTest, SwitchingPlayersRestartsTheWorldWithEachPlayersOwnGame) {
    const std::string Ann = "Ann \"O'Neil\" <&>";
    // The first start: the fallback profile without a player, in its own world.
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    EXPECT_EQ(players->GetPlayerIndex(), -1);
    EXPECT_EQ(players->GetPlayerName(), "");

    // The first player takes that profile over without a restart.
    ASSERT_EQ(players->FindFreePlayerIndex(), 1);
    Log().clear();
    // The nickname is typed by the player: stored as it is, markup and quotes included.
    players->CreatePlayer(1, Ann.c_str());
    EXPECT_EQ(Log(), std::vector<std::string>{});
    EXPECT_EQ(Current(), "player_1");
    EXPECT_EQ(players->GetPlayerIndex(), 1);
    EXPECT_EQ(players->GetPlayerName().AsCharPtr(), Ann);
    EXPECT_EQ(GlobalAttrsManager::Instance()->GetString(Attr::Name).AsCharPtr(), Ann);
    EXPECT_EQ(Saved("player_1", "nickname"), Ann);
    EXPECT_EQ(Saved("player_1", "default"), "true");
    SwitchTo("A");

    // A second player: Ann's world is saved in level A, Bob gets a new game on the menu.
    players->volumes.clear();
    Log().clear();
    players->CreatePlayer(players->FindFreePlayerIndex(), "Bob");
    EXPECT_EQ(Log(), (std::vector<std::string>{"screen Load", "save A", "reset", "load menu_final", "screen Clean"}));
    EXPECT_EQ(Current(), "player_2");
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(GlobalAttrsManager::Instance()->GetString(Attr::Name), "Bob");
    EXPECT_EQ(players->volumes.size(), 3u);
    EXPECT_EQ(Saved("player_1", "default"), "false");
    EXPECT_EQ(Saved("player_2", "default"), "true");
    EXPECT_EQ(Saved("player_2", "nickname_index"), "2");
    EXPECT_TRUE(std::filesystem::exists(Folder("player_2") + "/world.db4"));
    SwitchTo("B");

    // Selecting Ann continues her own game: her world, at the menu, with A to go back to.
    Log().clear();
    players->SelectPlayer(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"screen Load", "save B", "reset", "load menu_final", "screen Clean"}));
    EXPECT_EQ(Current(), "player_1");
    EXPECT_EQ(players->GetPlayerName().AsCharPtr(), Ann);
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(baseUnit->GetPreviousLevel(), "A");
    EXPECT_EQ(Saved("player_1", "default"), "true");
    EXPECT_EQ(Saved("player_2", "default"), "false");

    // Selecting the current player, or one without a loadable profile, changes nothing.
    Log().clear();
    players->SelectPlayer(1);
    players->SelectPlayer(5);
    EXPECT_EQ(Log(), std::vector<std::string>{});
    EXPECT_EQ(Current(), "player_1");
    EXPECT_FALSE(std::filesystem::exists(Folder("player_5")));

    // Creating a player under a number in use would overwrite that player: refused.
    players->CreatePlayer(2, "Eve");
    EXPECT_EQ(Log(), std::vector<std::string>{});
    EXPECT_EQ(Current(), "player_1");
    EXPECT_EQ(Saved("player_2", "nickname"), "Bob");

    // Back to Bob: his world was saved in B and continues from there.
    players->SelectPlayer(2);
    EXPECT_EQ(Current(), "player_2");
    EXPECT_EQ(baseUnit->GetPreviousLevel(), "B");
    baseUnit->CleanupWorld();
    Db::DbServer::Instance()->CloseGameDatabase();  // the world is opened exclusively
    EXPECT_EQ(Globals("player_1"), "menu_final|A");
    EXPECT_EQ(Globals("player_2"), "menu_final|B");
    EXPECT_EQ(Sqlite(Folder("player_1") + "/world.db4", "SELECT Name FROM _Globals;"), Ann);
}

// Two players, the second one's profile damaged while its saved game is sound: its folder
// is no free number, a new player is never made there (which would write over the profile
// and replace the saved game with a new one), and the damage is reported once, however
// often the players are listed.
TEST_F(PlayerSwitchingTest, ANewPlayerNeverTakesTheFolderOfAProfileThatDoesNotLoad) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    players->CreatePlayer(2, "Bob");
    SwitchTo("B");
    players->SelectPlayer(1);
    const std::string bobProfile = Folder("player_2") + "/player_2.xml";
    const std::string bobWorld = Folder("player_2") + "/world.db4";
    const std::string world = TestSupport::ReadBytes(bobWorld);
    const std::string profile = TestSupport::ReadBytes(bobProfile);
    const struct {
        const char* what;
        std::string text;
    } damages[] = {{"cut short", profile.substr(0, profile.size() / 2)}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        TestSupport::WriteBytes(bobProfile, damage.text);
        testing::internal::CaptureStderr();
        const SortedMap<int32_t, String> names = players->ListPlayerNames();
        EXPECT_EQ(names.Size(), 1);
        EXPECT_TRUE(names.Contains(1));
        EXPECT_EQ(players->FindFreePlayerIndex(), 3);
        Log().clear();
        players->CreatePlayer(2, "Eve");
        EXPECT_EQ(players->FindFreePlayerIndex(), 3);
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log(), std::vector<std::string>{});
        EXPECT_EQ(Current(), "player_1");
        EXPECT_EQ(TestSupport::ReadBytes(bobProfile), damage.text);
        EXPECT_EQ(TestSupport::ReadBytes(bobWorld), world);
        const size_t report = warnings.find("UserProfile");
        EXPECT_NE(warnings.find("player_2/player_2.xml'", report), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("UserProfile", report + 1), std::string::npos) << warnings;
    }

    // The next free number is a new player's own folder; Bob's files stay as they are.
    players->CreatePlayer(players->FindFreePlayerIndex(), "Eve");
    EXPECT_EQ(Current(), "player_3");
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(TestSupport::ReadBytes(bobProfile), damages[0].text);
    EXPECT_EQ(TestSupport::ReadBytes(bobWorld), world);
}

// The folder decides a player's number, whatever its profile stores: Bob in player_2 is
// listed there once, number 2 is never offered to a new player, and Bob selected is player 2.
TEST_F(PlayerSwitchingTest, APlayersNumberIsItsFoldersWhateverItsProfileSays) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    players->CreatePlayer(2, "Bob");
    players->SelectPlayer(1);
    const std::string bobProfile = Folder("player_2") + "/player_2.xml";
    const std::string profile = TestSupport::ReadBytes(bobProfile);
    const std::string number = "title=\"nickname_index\" type=\"int\" value=\"2\"";
    ASSERT_NE(profile.find(number), std::string::npos) << profile;
    const char* stored[] = {"type=\"int\" value=\"3\"", "type=\"int\" value=\"0\"", "type=\"int\" value=\"1\"",
                            "type=\"int\" value=\"99\"", "type=\"string\" value=\"two\""};
    for (const char* value : stored) {
        SCOPED_TRACE(value);
        std::string text = profile;
        text.replace(text.find(number), number.size(), std::string("title=\"nickname_index\" ") + value);
        TestSupport::WriteBytes(bobProfile, text);
        const SortedMap<int32_t, String> names = players->ListPlayerNames();
        std::vector<std::string> listed;
        for (int32_t i = 0; i < names.Size(); i++) {
            listed.push_back(std::to_string(names.KeyAtIndex(i)) + " " + names.ValueAtIndex(i).AsCharPtr());
        }
        EXPECT_EQ(listed, (std::vector<std::string>{"1 Ann", "2 Bob"}));
        EXPECT_EQ(players->FindFreePlayerIndex(), 3);
        Log().clear();
        EXPECT_FALSE(players->CreatePlayer(2, "Eve"));
        EXPECT_EQ(Log(), std::vector<std::string>{});
        EXPECT_EQ(TestSupport::ReadBytes(bobProfile), text);

        players->SelectPlayer(2);
        EXPECT_EQ(Current(), "player_2");
        EXPECT_EQ(players->GetPlayerIndex(), 2);
        players->SelectPlayer(1);
        EXPECT_EQ(players->GetPlayerIndex(), 1);
    }
}

// What lies in a number's place decides whether a new player can be made there: a plain
// file in the folder's place, or a world that is no regular file (a pipe would block the
// copy for ever), makes the number not free; asked for all the same, the player is told
// why and everything stays as it was, the game going on.
TEST_F(PlayerSwitchingTest, ANumberWhoseFolderCannotTakeANewPlayerIsNotFree) {
    ASSERT_NO_FATAL_FAILURE(AnnPlaysInRoomA());
    TestSupport::WriteBytes(Folder("player_3"), "a file, not a folder");
    std::filesystem::create_directories(Folder("player_4"));
    ASSERT_EQ(mkfifo((Folder("player_4") + "/world.db4").c_str(), 0600), 0);
    std::filesystem::create_directories(Folder("player_5/world.db4"));
    EXPECT_EQ(players->FindFreePlayerIndex(), 6);

    for (int number : {3, 4, 5}) {
        SCOPED_TRACE(number);
        Log().clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(players->CreatePlayer(number, "Eve"));
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_NE(warnings.find("The new player 'Eve' cannot be made: "), std::string::npos) << warnings;
        EXPECT_NE(warnings.find("player_" + std::to_string(number)), std::string::npos) << warnings;
        EXPECT_EQ(Log(), std::vector<std::string>{});
        EXPECT_EQ(Current(), "player_1");
        EXPECT_EQ(Level(), "A");
        EXPECT_EQ(Saved("player_1", "default"), "true");
    }
    EXPECT_EQ(TestSupport::ReadBytes(Folder("player_3")), "a file, not a folder");
    SwitchTo("B");
    players->CreatePlayer(players->FindFreePlayerIndex(), "Eve");
    EXPECT_EQ(Current(), "player_6");
}

// A world that is a link counts as what it leads to, everywhere: a link to a sound world is
// a world (its number is free, and the new player's game keeps it as a replaced game, the
// link itself), a link that leads nowhere is in the way.
TEST_F(PlayerSwitchingTest, AWorldThatIsALinkIsWhatItLeadsTo) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    SwitchTo("A");
    const std::string sound = temp.File("elsewhere.db4");
    std::filesystem::copy_file(Folder("player_1") + "/world.db4", sound);
    std::filesystem::create_directories(Folder("player_2"));
    std::filesystem::create_symlink(sound, Folder("player_2") + "/world.db4");
    std::filesystem::create_directories(Folder("player_3"));
    std::filesystem::create_symlink(temp.File("nowhere.db4"), Folder("player_3") + "/world.db4");
    EXPECT_EQ(players->FindFreePlayerIndex(), 2);
    const std::string world = TestSupport::ReadBytes(sound);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(players->CreatePlayer(3, "Eve"));
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("a link that leads nowhere"), std::string::npos) << warnings;
    EXPECT_FALSE(std::filesystem::exists(temp.File("nowhere.db4")));

    EXPECT_TRUE(players->CreatePlayer(2, "Bob"));
    EXPECT_EQ(Current(), "player_2");
    EXPECT_EQ(TestSupport::ReadBytes(sound), world);
    int links = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder("player_2"))) {
        if (entry.path().filename().string().rfind("world.db4.replaced-", 0) == 0 && entry.is_symlink()) links++;
    }
    EXPECT_EQ(links, 1);
    EXPECT_FALSE(std::filesystem::is_symlink(Folder("player_2") + "/world.db4"));
    EXPECT_EQ(players->FindFreePlayerIndex(), 4);
}

// A new player's game that cannot start (the disk has no room for a new world, while the
// saved game left in its folder is kept by a rename) brings the previous player back in its
// own world, at the menu, with its "default" flag as it was; the left world is back in its
// place, and the game goes on.
TEST_F(PlayerSwitchingTest, ANewPlayersGameThatCannotStartKeepsThePreviousPlayer) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    SwitchTo("A");
    ASSERT_EQ(Sqlite(home + "/export/db/game.db4", "CREATE TABLE Padding(b); INSERT INTO Padding VALUES(zeroblob(3000000));"),
              "");
    const std::string left = Folder("player_2") + "/world.db4";
    std::filesystem::create_directories(Folder("player_2"));
    TestSupport::WriteBytes(left, std::string(4 << 20, 'w'));
    ASSERT_EQ(players->FindFreePlayerIndex(), 2);
    ASSERT_LT(std::filesystem::file_size(Folder("player_1") + "/world.db4"), 2u << 20);

    Log().clear();
    testing::internal::CaptureStderr();
    bool created = true;
    {
        FileSizeLimit fullDisk(2 << 20);
        created = players->CreatePlayer(2, "Bob");
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(created);
    EXPECT_NE(warnings.find("The game of the new player 'Bob' could not be started"), std::string::npos) << warnings;
    // The reason as the disk gave it, tried twice.
    EXPECT_NE(warnings.find("could not be started: no new saved game could be made for it. The disk is full ("),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("Make room on the disk, then try again."), std::string::npos) << warnings;
    EXPECT_EQ(Log(), (std::vector<std::string>{"screen Load", "save A", "reset", "reset", "load menu_final",
                                               "screen Clean"}));
    EXPECT_EQ(Current(), "player_1");
    EXPECT_EQ(players->GetPlayerName(), "Ann");
    EXPECT_EQ(Level(), "menu_final");
    EXPECT_EQ(baseUnit->GetPreviousLevel(), "A");
    EXPECT_EQ(Saved("player_1", "default"), "true");
    EXPECT_EQ(Saved("player_2", "default"), "no file");
    EXPECT_EQ(std::filesystem::file_size(left), 4u << 20);
    SwitchTo("B");
}

// A chosen player whose game cannot be opened (its world is gone, and the disk has no room
// for a new one) is not made the player the game starts with: the previous player stays,
// in its own world at the menu, and a box says why. When the previous player's world cannot
// be opened either (the disk refuses every write), the game ends in order, saying so.
TEST_F(PlayerSwitchingTest, AChosenPlayerWhoseGameCannotBeOpenedLeavesThePreviousPlayer) {
    ASSERT_NO_FATAL_FAILURE(AnnPlaysInRoomA());
    const std::string bobWorld = Folder("player_2") + "/world.db4";
    ASSERT_TRUE(std::filesystem::remove(bobWorld));
    // The world template grows past what the disk has room for; Ann's world does not.
    ASSERT_EQ(Sqlite(home + "/export/db/game.db4", "CREATE TABLE Padding(b); INSERT INTO Padding VALUES(zeroblob(3000000));"),
              "");
    ASSERT_LT(std::filesystem::file_size(Folder("player_1") + "/world.db4"), 2u << 20);

    const struct {
        const char* disk;
        bool refusesEveryWrite;
        const char* told;
        bool playsOn;
    } cases[] = {
        {"no room for a new world", false, "Nothing is changed; you play on as before.", true},
        {"refuses every write", true, "No player's saved game is changed; the game ends.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk);
        Log().clear();
        testing::internal::CaptureStderr();
        {
            FileSizeLimit fullDisk(2 << 20);
            if (c.refusesEveryWrite) Db::Sqlite3Vfs::FailNthWrite(1, true, true);
            players->SelectPlayer(2);
            Db::Sqlite3Vfs::ClearFaults();
        }
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_NE(warnings.find("The game of the player 'Bob' could not be opened"), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(c.told), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("new player"), std::string::npos) << warnings;
        EXPECT_EQ(Current(), "player_1");
        EXPECT_EQ(Saved("player_1", "default"), "true");
        EXPECT_EQ(Saved("player_2", "default"), "false");
        EXPECT_FALSE(std::filesystem::exists(bobWorld));
        EXPECT_EQ(Db::DbServer::Instance()->HasGameDatabase(), c.playsOn);
        EXPECT_EQ(gameServer->IsQuitRequested(), !c.playsOn);
        if (c.playsOn) {
            EXPECT_EQ(Level(), "menu_final");
            EXPECT_EQ(baseUnit->GetPreviousLevel(), "A");
        }
    }
    gameServer->SetQuitRequested(false);
}

// A chosen player whose saved game cannot be opened, whatever stands in the way (a folder, a
// link that leads nowhere, a FIFO, a file that cannot be written, another holder), is not
// taken: the previous player plays on in its own world, Bob's saved game is left as it is,
// and one box names Bob and gives the real reason, never a full disk.
TEST_F(PlayerSwitchingTest, AChosenPlayerWhoseSavedGameIsUnusableLeavesThePreviousPlayerPlaying) {
    ASSERT_NO_FATAL_FAILURE(AnnPlaysInRoomA());
    const std::string bobWorld = Folder("player_2") + "/world.db4";
    const std::string bobSaved = temp.File("bob.db4");
    std::filesystem::copy_file(bobWorld, bobSaved);
    // The unwritable file: made immutable (root writes a file whatever its mode bits say).
    const auto immutable = [&](bool on) {
        const std::string command = std::string("chattr ") + (on ? "+i" : "-i") + " '" + bobWorld + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    };
    const struct {
        const char* what;
        std::function<bool()> make;  // false: this machine cannot make it
        const char* reason;
    } cases[] = {
        {"a folder", [&] { return std::filesystem::create_directory(bobWorld); }, "' is a folder, not a file"},
        {"a link that leads nowhere",
         [&] {
             std::filesystem::create_symlink(temp.File("nowhere.db4"), bobWorld);
             return true;
         },
         "' is a link that leads nowhere, not a file"},
        {"a FIFO", [&] { return ::mkfifo(bobWorld.c_str(), 0600) == 0; }, "' is no regular file (a pipe"},
        {"an immutable file",
         [&] {
             std::filesystem::copy_file(bobSaved, bobWorld);
             return immutable(true);
         },
         "cannot be written"},
        {"a file another program holds", [&] {
             std::filesystem::copy_file(bobSaved, bobWorld);
             return true;
         },
         "is in use"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(bobWorld);
        if (!c.make()) {
            immutable(false);
            std::filesystem::remove(bobWorld);
            std::printf("[ SKIPPED  ] %s: chattr +i is not supported here\n", c.what);
            continue;
        }
        const bool regular = std::filesystem::is_regular_file(std::filesystem::symlink_status(bobWorld));
        const std::string before = regular ? TestSupport::ReadBytes(bobWorld) : std::string();
        TestSupport::ConsoleLog boxes;
        {
            std::unique_ptr<DbTest::LockHolder> holder;
            if (std::string(c.what) == "a file another program holds") {
                holder = std::make_unique<DbTest::LockHolder>(bobWorld);
                ASSERT_TRUE(holder->Held());
            }
            players->SelectPlayer(2);
        }
        immutable(false);
        EXPECT_EQ(boxes.BoxCount(), 1) << boxes.Boxes();
        EXPECT_NE(boxes.Boxes().find("The game of the player 'Bob' could not be opened: "), std::string::npos)
            << boxes.Boxes();
        EXPECT_NE(boxes.Boxes().find(c.reason), std::string::npos) << boxes.Boxes();
        EXPECT_EQ(boxes.Boxes().find("disk is full"), std::string::npos) << boxes.Boxes();
        EXPECT_NE(boxes.Boxes().find("Nothing is changed; you play on as before."), std::string::npos) << boxes.Boxes();
        EXPECT_EQ(Current(), "player_1");
        EXPECT_EQ(Saved("player_1", "default"), "true");
        EXPECT_EQ(Saved("player_2", "default"), "false");
        EXPECT_TRUE(Db::DbServer::Instance()->HasGameDatabase());
        EXPECT_FALSE(gameServer->IsQuitRequested());
        EXPECT_EQ(Level(), "menu_final");
        EXPECT_EQ(baseUnit->GetPreviousLevel(), "A");
        if (regular) {
            EXPECT_EQ(TestSupport::ReadBytes(bobWorld), before);
        }
        // Nothing of Bob's was set aside, and Ann plays on in her own world.
        for (const auto& entry : std::filesystem::directory_iterator(Folder("player_2"))) {
            EXPECT_EQ(entry.path().filename().string().find("world.db4."), std::string::npos) << entry.path();
        }
        gameServer->SetQuitRequested(false);
        SwitchTo("B");
        SwitchTo("A");
    }
}

// A new game whose world cannot be made after the saved game was kept puts the saved game
// back in its place.
TEST_F(PlayerSwitchingTest, ANewGameThatCannotBeMadePutsTheSavedGameBack) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    SwitchTo("A");
    baseUnit->CleanupWorld();
    // The world template grows past what the disk has room for; the saved game does not.
    ASSERT_EQ(Sqlite(home + "/export/db/game.db4", "CREATE TABLE Padding(b); INSERT INTO Padding VALUES(zeroblob(3000000));"),
              "");
    const std::string world = Folder("player_1") + "/world.db4";
    ASSERT_LT(std::filesystem::file_size(world), 2u << 20);
    bool started = true;
    {
        FileSizeLimit fullDisk(2 << 20);
        started = baseUnit->NewGame("B");
    }
    EXPECT_FALSE(started);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder("player_1"))) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"player_1.xml", "world.db4"}));
    EXPECT_EQ(Sqlite(world, "SELECT CurrentLevel FROM _Globals;"), "A");
}

// A new player's world that is copied but cannot be written (the disk fills up on its
// first write) leaves no file behind that a later start would take for a saved game; the
// previous player plays on.
TEST_F(PlayerSwitchingTest, ANewPlayersWorldThatCannotBeWrittenLeavesNoFileBehind) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    SwitchTo("A");
    testing::internal::CaptureStderr();
    Db::Sqlite3Vfs::FailNthWrite(1, true, true);
    const bool created = players->CreatePlayer(2, "Bob");
    Db::Sqlite3Vfs::ClearFaults();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(created);
    EXPECT_NE(warnings.find("The game of the new player 'Bob' could not be started"), std::string::npos) << warnings;
    // The disk refuses Ann's world too: the player is told so, not to make writable files
    // that are writable, nor that the game plays on.
    EXPECT_NE(warnings.find("the disk is full (found when"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("Make room on the disk"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Make them writable"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("No player's saved game is changed; the game ends."), std::string::npos) << warnings;
    EXPECT_TRUE(gameServer->IsQuitRequested());
    EXPECT_FALSE(std::filesystem::exists(Folder("player_2") + "/world.db4"));
    EXPECT_EQ(Current(), "player_1");
    EXPECT_EQ(Saved("player_1", "default"), "true");
}

// A current profile that is no player (its file did not load at start) is taken over by a
// new player of its own number, who plays on in its saved game; its damaged file is kept.
// A new player of another number gets a new game in a folder of its own: never the
// current profile's world.
TEST_F(PlayerSwitchingTest, ANewPlayerBesideACurrentProfileThatDidNotLoadGetsItsOwnWorld) {
    ASSERT_TRUE(baseUnit->LoadProfileWorld());
    ASSERT_TRUE(gameServer->Start());
    players->CreatePlayer(1, "Ann");
    SwitchTo("A");
    baseUnit->CleanupWorld();
    const std::string annProfile = Folder("player_1") + "/player_1.xml";
    const std::string cut = TestSupport::ReadBytes(annProfile).substr(0, 40);
    const struct {
        int number;
        std::vector<std::string> log;
        const char* previous;
    } cases[] = {
        {1, {}, "A"},
        {3, {"screen Load", "save A", "reset", "load menu_final", "screen Clean"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        TestSupport::WriteBytes(annProfile, cut);
        testing::internal::CaptureStderr();
        RefPtr<UserProfile> damaged = UserProfile::Create();
        damaged->SetName("player_1");
        ASSERT_FALSE(damaged->Load(String()));
        LoaderServer::Instance()->SetCurrentProfile(damaged);
        ASSERT_TRUE(baseUnit->LoadProfileWorld());
        ASSERT_EQ(baseUnit->GetPreviousLevel(), "A");
        SwitchTo("A");
        Log().clear();
        players->CreatePlayer(c.number, "Eve");
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Current(), "player_" + std::to_string(c.number));
        EXPECT_EQ(baseUnit->GetPreviousLevel(), c.previous);
        EXPECT_NE(warnings.find("it is kept as '"), std::string::npos) << warnings;
        EXPECT_NE(Saved("player_1", "default"), "no file");
        baseUnit->CleanupWorld();
    }
    EXPECT_EQ(TestSupport::ReadBytes(Folder("player_1") + "/player_1.damaged-1.xml"), cut);
    EXPECT_EQ(TestSupport::ReadBytes(Folder("player_1") + "/player_1.damaged-2.xml"), cut);
    Db::DbServer::Instance()->CloseGameDatabase();
    EXPECT_TRUE(std::filesystem::exists(Folder("player_3") + "/world.db4"));
    EXPECT_EQ(Sqlite(Folder("player_1") + "/world.db4", "SELECT CurrentLevel FROM _Globals;"), "A");
}

TEST_F(PlayerSwitchingTest, DeletingAPlayerRemovesItsFilesAndReportsTheTwoThatMatter) {
    WriteProfile("player_3", 3, "Cid");
    TestSupport::WriteBytes(Folder("player_3") + "/world.db4", "world");
    TestSupport::WriteBytes(Folder("player_3") + "/md", "md");
    TestSupport::WriteBytes(Folder("player_3") + "/statistic", "statistic");
    EXPECT_TRUE(players->DeletePlayerFiles(3));
    EXPECT_FALSE(std::filesystem::exists(Folder("player_3")));

    // Without a world only the profile file goes: reported as a failure.
    WriteProfile("player_4", 4, "Dora");
    EXPECT_FALSE(players->DeletePlayerFiles(4));
    EXPECT_FALSE(std::filesystem::exists(Folder("player_4") + "/player_4.xml"));
    EXPECT_FALSE(std::filesystem::exists(Folder("player_4")));

    EXPECT_FALSE(players->DeletePlayerFiles(4));
    EXPECT_TRUE(players->DeletePlayerFiles(-1));

    // The kept copies of its saved games go with the folder: a later player of that number
    // starts in an empty one.
    WriteProfile("player_5", 5, "Eve");
    for (const char* file : {"/world.db4", "/world.db4.replaced-20240101-120000", "/world.db4.replaced-20240101-120000-journal",
                             "/world.db4.damaged-20240101-120000", "/player_5.damaged-1.xml", "/save/slot1"}) {
        TestSupport::WriteBytes(Folder("player_5") + file, "kept");
    }
    EXPECT_TRUE(players->DeletePlayerFiles(5));
    EXPECT_FALSE(std::filesystem::exists(Folder("player_5")));
}

TEST_F(PlayerSwitchingTest, DeletingAPlayerNeverReachesOutsideItsOwnFolder) {
    const std::string outside = temp.File("outside");
    std::filesystem::create_directories(outside);
    TestSupport::WriteBytes(outside + "/world.db4", "someone else's world");
    TestSupport::WriteBytes(outside + "/md", "keep");

    // Links inside the player's folder go themselves; what they name stays.
    WriteProfile("player_2", 2, "Bea");
    TestSupport::WriteBytes(Folder("player_2") + "/world.db4", "world");
    std::filesystem::create_symlink(outside + "/md", Folder("player_2") + "/md");
    std::filesystem::create_symlink(outside, Folder("player_2") + "/statistic");
    EXPECT_TRUE(players->DeletePlayerFiles(2));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Folder("player_2"))));
    EXPECT_TRUE(std::filesystem::exists(outside + "/md"));
    EXPECT_TRUE(std::filesystem::exists(outside + "/world.db4"));

    // A player folder that is itself a link is not followed.
    std::filesystem::create_symlink(outside, Folder("player_5"));
    TestSupport::WriteBytes(outside + "/player_5.xml", "<profile/>");
    EXPECT_FALSE(players->DeletePlayerFiles(5));
    EXPECT_TRUE(std::filesystem::exists(outside + "/world.db4"));
    EXPECT_TRUE(std::filesystem::exists(outside + "/player_5.xml"));

    // Numbers that name no player touch nothing.
    WriteProfile("player_7", 7, "Gus");
    TestSupport::WriteBytes(Folder("player_7") + "/world.db4", "world");
    for (int number : {0, 7, -2, 100}) EXPECT_FALSE(players->DeletePlayerFiles(number)) << number;
    EXPECT_TRUE(std::filesystem::exists(Folder("player_7") + "/world.db4"));
}

}  // namespace
