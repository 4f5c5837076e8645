// Player profiles: the settings file's shape, reading rules, damaged files, name safety, the
// all-or-nothing save, and a save the disk refuses: tried once more, then told.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/util/guid.h"
#include "game/userprofile.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "io/synctodisk.h"
#include "io/win360fswrapper.h"
#include "tests/support/childprocess.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/consolelog.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class UserProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", temp_.Path().c_str(), 1);
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
    }
    void TearDown() override { ioServer_ = nullptr; }

    /// The profile folder on disk, created.
    std::string MakeFolder(const std::string& name) {
        const fs::path folder = temp_.Path() / "Tamblix" / "QuarvelWorld" / name;
        fs::create_directories(folder);
        return folder.string();
    }
    std::string FileOf(const std::string& name) { return MakeFolder(name) + "/" + name + ".xml"; }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> ioServer_;
};

TEST_F(UserProfileTest, LocationsLieUnderTheUserAssign) {
    EXPECT_EQ(UserProfile::GetUserFolder(), "user:Tamblix/QuarvelWorld");
    EXPECT_EQ(UserProfile::GetProfileFolder("anna"), "user:Tamblix/QuarvelWorld/anna");
    EXPECT_EQ(UserProfile::GetProfileFilePath("anna"), "user:Tamblix/QuarvelWorld/anna/anna.xml");
    EXPECT_EQ(UserProfile::GetWorldDatabasePath("anna"), "user:Tamblix/QuarvelWorld/anna/world.db4");
    EXPECT_EQ(UserProfile::GetSaveFolder("anna"), "user:Tamblix/QuarvelWorld/anna/save");
    EXPECT_EQ(UserProfile::GetSaveFilePath("anna", "slot1.sav"), "user:Tamblix/QuarvelWorld/anna/save/slot1.sav");
    // The "user" assign follows $XDG_DATA_HOME.
    const String resolved = IO::URI(UserProfile::GetProfileFolder("anna")).GetHostAndLocalPath();
    EXPECT_EQ(std::string(resolved.AsCharPtr()), (temp_.Path() / "Tamblix/QuarvelWorld/anna").string());
}

TEST_F(UserProfileTest, UnsafeNamesAreRefused) {
    const char* unsafe[] = {"",         "a/b",        "a\\b",     "..",       "a..b",   ".hidden",
                            "tab\tname", "bell\x07", "del\x7f", "Ann#1", "what?", "a?b#c"};
    for (const char* name : unsafe) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UserProfile::IsValidName(name));
        RefPtr<UserProfile> profile = UserProfile::Create();
        EXPECT_FALSE(profile->SetName(name));
        EXPECT_EQ(profile->GetName(), "profile");
        EXPECT_TRUE(UserProfile::GetProfileFolder(name).IsEmpty());
        EXPECT_TRUE(UserProfile::GetWorldDatabasePath(name).IsEmpty());
    }
    EXPECT_TRUE(UserProfile::GetSaveFilePath("anna", "../x").IsEmpty());
    EXPECT_TRUE(UserProfile::GetSaveFilePath("anna", "slot#2").IsEmpty());
    // "#" and "?" would end the path of the name's URI: "Ann#1" would be the folder "Ann".
    // They are named like the other refused characters.
    String reason;
    EXPECT_FALSE(UserProfile::IsValidName("Ann#1", &reason));
    EXPECT_EQ(reason, "the name contains '#'");
    EXPECT_FALSE(UserProfile::IsValidName("why?", &reason));
    EXPECT_EQ(reason, "the name contains '?'");
    EXPECT_FALSE(UserProfile::IsValidName("a/b", &reason));
    EXPECT_EQ(reason, "the name contains '/'");
    const char* safe[] = {"player_1", "Anna Lee", "a.b", "Zoë"};
    for (const char* name : safe) EXPECT_TRUE(UserProfile::IsValidName(name)) << name;
}

TEST_F(UserProfileTest, SaveWritesSettingsInNameOrder) {
    MakeFolder("anna");
    RefPtr<UserProfile> profile = UserProfile::Create();
    ASSERT_TRUE(profile->SetName("anna"));
    profile->SetInt("b", 3);
    profile->SetBool("a", true);
    ASSERT_TRUE(profile->Save());
    const std::string text = TestSupport::ReadBytes(FileOf("anna"));
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\""), std::string::npos) << text;
    const size_t a = text.find("<attrName title=\"a\" type=\"bool\" value=\"true\"");
    const size_t b = text.find("<attrName title=\"b\" type=\"int\" value=\"3\"");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_NE(text.find("<Profile>"), std::string::npos);
    // Nothing of the temporary file stays behind.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(MakeFolder("anna"))) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(UserProfileTest, EveryTypeSurvivesSaveAndLoad) {
    MakeFolder("anna");
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    profile->SetInt("i", -7);
    profile->SetFloat("f", 0.25f);
    profile->SetBool("b", false);
    profile->SetFloat4("v", float4(1, 2, 3, 4));
    profile->SetString("s", "Hello <world> & \"you\"");
    const matrix44 m(float4(1, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0), float4(5, 6, 7, 1));
    profile->SetMatrix44("m", m);
    ASSERT_TRUE(profile->Save());

    RefPtr<UserProfile> loaded = UserProfile::Create();
    loaded->SetName("anna");
    ASSERT_TRUE(loaded->Load(String()));
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_EQ(loaded->GetAttr("i").GetInt(), -7);
    EXPECT_FLOAT_EQ(loaded->GetAttr("f").GetFloat(), 0.25f);
    EXPECT_EQ(loaded->GetAttr("b").GetType(), Variant::Bool);
    EXPECT_FALSE(loaded->GetAttr("b").GetBool());
    EXPECT_EQ(loaded->GetAttr("v").GetFloat4(), float4(1, 2, 3, 4));
    EXPECT_EQ(loaded->GetAttr("s").GetString(), "Hello <world> & \"you\"");
    EXPECT_TRUE(loaded->GetAttr("m").GetMatrix44() == m);
    EXPECT_EQ(loaded->GetAttr("missing").GetType(), Variant::Void);
}

TEST_F(UserProfileTest, ReadingRules) {
    TestSupport::WriteBytes(FileOf("anna"),
                            "<?xml version=\"1.0\"?>\n<Profile>\n"
                            "  <attrName title=\"pos\" type=\"float4\" value=\"1, 2\t3\"/>\n"
                            "  <attrName title=\"tint\" type=\"color\" value=\"0.5,0.5,0.5,1\"/>\n"
                            "  <setting title=\"other\" type=\"bool\" value=\"YES\"/>\n"
                            "</Profile>\n");
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    ASSERT_TRUE(profile->Load(String()));
    EXPECT_EQ(profile->GetAttr("pos").GetFloat4(), float4(1, 2, 3, 0));
    EXPECT_EQ(profile->GetAttr("tint").GetType(), Variant::Float4);
    EXPECT_TRUE(profile->GetAttr("other").GetBool());
    // The dictionary is not emptied: a second load holds every setting twice.
    ASSERT_TRUE(profile->Load(String()));
    EXPECT_EQ(profile->GetAttrs().Size(), 6);
    // An explicit path is read as given.
    RefPtr<UserProfile> other = UserProfile::Create();
    EXPECT_TRUE(other->Load(String(("file:///" + FileOf("anna")).c_str())));
    EXPECT_EQ(other->GetAttrs().Size(), 3);
}

// Settings read by type from a player's file: the value in its own type, nothing for an
// absent one, the default for another type (reported once, with the file and the setting);
// levels kept to 0 ... 1.
TEST_F(UserProfileTest, TypedReadersGiveTheDefaultForAnotherTypeAndKeepLevelsInRange) {
    TestSupport::WriteBytes(FileOf("anna"),
                            "<Profile>\n"
                            "  <attrName title=\"name\" type=\"int\" value=\"7\"/>\n"
                            "  <attrName title=\"flag\" type=\"int\" value=\"2\"/>\n"
                            "  <attrName title=\"count\" type=\"string\" value=\"3\"/>\n"
                            "  <attrName title=\"high\" type=\"float\" value=\"1e30\"/>\n"
                            "  <attrName title=\"low\" type=\"float\" value=\"-1e30\"/>\n"
                            "  <attrName title=\"nan\" type=\"float\" value=\"nan\"/>\n"
                            "  <attrName title=\"whole\" type=\"int\" value=\"5\"/>\n"
                            "  <attrName title=\"half\" type=\"float\" value=\"0.5\"/>\n"
                            "  <attrName title=\"word\" type=\"string\" value=\"loud\"/>\n"
                            "</Profile>\n");
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    ASSERT_TRUE(profile->Load(String()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(profile->FindString("name"));
    EXPECT_FALSE(profile->FindBool("flag"));
    EXPECT_FALSE(profile->FindInt("count"));
    EXPECT_EQ(profile->FindInt("name"), 7);
    EXPECT_FALSE(profile->FindBool("absent"));
    const struct {
        const char* setting;
        std::optional<float> level;
    } levels[] = {{"high", 1.0f}, {"low", 0.0f}, {"nan", std::nullopt}, {"whole", 1.0f},
                  {"half", 0.5f}, {"word", std::nullopt}, {"absent", std::nullopt}};
    for (const auto& c : levels) EXPECT_EQ(profile->FindLevel(c.setting), c.level) << c.setting;
    EXPECT_FALSE(profile->FindString("name"));  // reported once
    const std::string warnings = testing::internal::GetCapturedStderr();
    const std::string file = FileOf("anna");
    for (const char* setting : {"name", "flag", "count", "high", "low", "nan", "whole", "word"}) {
        const std::string report = std::string("the setting '") + setting + "' of the profile file '";
        const size_t at = warnings.find(report);
        ASSERT_NE(at, std::string::npos) << setting << "\n" << warnings;
        EXPECT_NE(warnings.find(file, at), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find(report, at + 1), std::string::npos) << setting << " reported twice\n" << warnings;
    }
    EXPECT_EQ(warnings.find("'half'"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("'absent'"), std::string::npos) << warnings;
}

TEST_F(UserProfileTest, MissingFileLoadsNothing) {
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("nobody");
    EXPECT_FALSE(profile->Load(String()));
    EXPECT_FALSE(profile->IsLoaded());
}

TEST_F(UserProfileTest, DamagedFilesAreReportedAndAddNothing) {
    std::string deep = "<Profile>";
    for (int i = 0; i < 60000; i++) deep += "<attrName>";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "<Profile><attrName title=\"a\""},
        {"nested 60,000 deep", deep},
        {"ends inside a UTF-8 sequence", declaration + "<Profile><attrName title=\"a\xE2"},
        {"CR LF and a bad end tag", declaration + "<Profile>\r\n</Profile\r\nx>"},
        {"empty file", ""},
        {"unknown type", "<Profile><attrName title=\"a\" type=\"banana\" value=\"1\"/></Profile>"},
        {"bad bool", "<Profile><attrName title=\"a\" type=\"bool\" value=\"maybe\"/></Profile>"},
        {"guid type", "<Profile><attrName title=\"a\" type=\"guid\" value=\"x\"/></Profile>"},
        {"void type", "<Profile><attrName title=\"a\" type=\"void\" value=\"\"/></Profile>"},
        {"missing value", "<Profile><attrName title=\"a\" type=\"int\"/></Profile>"},
        {"other root", "<Settings><attrName title=\"a\" type=\"int\" value=\"1\"/></Settings>"},
        {"good then bad",
         "<Profile><attrName title=\"a\" type=\"int\" value=\"1\"/>"
         "<attrName title=\"b\" type=\"blob\" value=\"\"/></Profile>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteBytes(FileOf("anna"), c.text);
        RefPtr<UserProfile> profile = UserProfile::Create();
        profile->SetName("anna");
        profile->SetInt("kept", 1);
        EXPECT_FALSE(profile->Load(String()));
        EXPECT_FALSE(profile->IsLoaded());
        EXPECT_EQ(profile->GetAttrs().Size(), 1);
    }
}

// The player list reads every profile each time it is shown: a damaged file, or a setting
// of the wrong type, is reported once, until the file changes.
TEST_F(UserProfileTest, AProblemOfAFileIsReportedOncePerProcess) {
    const std::string file = FileOf("anna");
    const auto loadThrice = [](bool loads) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; i++) {
            RefPtr<UserProfile> profile = UserProfile::Create();
            profile->SetName("anna");
            EXPECT_EQ(profile->Load(String()), loads);
            EXPECT_FALSE(profile->FindInt("index"));
        }
        return testing::internal::GetCapturedStderr();
    };
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"cut short", "<Profile><attrName title=\"index\" type=\"int\" va", false},
        {"cut elsewhere", "<Profile><attrName title=\"index\" type=\"int\" value=\"2\"", false},
        {"number of another type", "<Profile><attrName title=\"index\" type=\"string\" value=\"2\"/></Profile>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::WriteBytes(file, c.text);
        const std::string warnings = loadThrice(c.loads);
        const size_t report = warnings.find("UserProfile");
        EXPECT_NE(warnings.find("anna/anna.xml'", report), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("UserProfile", report + 1), std::string::npos) << warnings;
    }
}

// A profile path that is not a regular file is named and skipped at once (a FIFO would
// block the start), and never written over.
TEST_F(UserProfileTest, OnlyRegularFilesAreRead) {
    const std::string folderPath = FileOf("anna");
    fs::create_directory(folderPath);
    const std::string fifoPath = FileOf("bert");
    ASSERT_EQ(mkfifo(fifoPath.c_str(), 0600), 0);
    for (const char* name : {"anna", "bert"}) {
        SCOPED_TRACE(name);
        RefPtr<UserProfile> profile = UserProfile::Create();
        profile->SetName(name);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(profile->Load(String()));
        profile->SetInt("a", 1);
        EXPECT_FALSE(profile->Save());
        const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(output.find("/" + std::string(name) + ".xml' is not a regular file"), std::string::npos) << output;
    }
    EXPECT_TRUE(fs::is_directory(folderPath));
    EXPECT_TRUE(fs::is_fifo(fifoPath));
}

// A profile file that failed to load is moved aside, never written over, when the profile
// is saved at shutdown; the message names both files. A second damaged file never replaces
// the first one set aside.
TEST_F(UserProfileTest, DamagedFileIsKeptWhenTheProfileIsSaved) {
    const std::string file = FileOf("anna");
    const std::string folder = MakeFolder("anna");
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE(round);
        const std::string damaged = "<Profile><attrName title=\"music\" type=\"int\" value=\"" +
                                    std::to_string(round) + "\"/><attrName";
        TestSupport::WriteBytes(file, damaged);
        RefPtr<UserProfile> profile = UserProfile::Create();
        profile->SetName("anna");
        EXPECT_FALSE(profile->Load(String()));
        profile->SetBool("default", true);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(profile->Save());
        const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        const std::string keptAs = folder + "/anna.damaged-" + std::to_string(round) + ".xml";
        EXPECT_EQ(TestSupport::ReadBytes(keptAs), damaged);
        EXPECT_NE(output.find("'" + file + "' could not be loaded; it is kept as '" + keptAs + "'"), std::string::npos)
            << output;
        // The new file holds this session's settings; saving again simply replaces it.
        RefPtr<UserProfile> loaded = UserProfile::Create();
        loaded->SetName("anna");
        EXPECT_TRUE(loaded->Load(String()));
        EXPECT_TRUE(loaded->GetAttr("default").GetBool());
        EXPECT_TRUE(profile->Save());
    }
    EXPECT_NE(TestSupport::ReadBytes(folder + "/anna.damaged-1.xml").find("value=\"1\""), std::string::npos);
}

// Settings typed in another encoding are no valid UTF-8; they survive any number of saves.
TEST_F(UserProfileTest, SettingThatIsNotUtf8SurvivesSaves) {
    MakeFolder("anna");
    const char* value = "caf\xE9 & \xE2";
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    profile->SetString("name", value);
    for (int round = 0; round < 3; round++) {
        ASSERT_TRUE(profile->Save());
        profile = UserProfile::Create();
        profile->SetName("anna");
        ASSERT_TRUE(profile->Load(String())) << "round " << round;
        EXPECT_EQ(std::string(profile->GetAttr("name").GetString().AsCharPtr()), value) << "round " << round;
    }
}

// The game writes a file under a temporary name of its own beside it, with its engine's
// word in it, and renames it into place when complete. Such files whose process has ended
// (or that this process left, which has no write under way while it loads a profile) are
// removed when the profile is loaded; one of a process that still runs stays, and so does
// every other name, however like the game's: a player's dated copies above all.
TEST_F(UserProfileTest, OnlyTheGamesOwnStaleTemporaryFilesAreRemovedAtLoad) {
    const std::string folder = MakeFolder("player_1");
    TestSupport::WriteBytes(FileOf("player_1"), "<Profile/>");
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string stale[] = {".world.db4.vantris-partial-" + dead + "-3",
                                 ".world.db4-journal.vantris-partial-" + dead + "-4",
                                 ".world.db4.as-found-20240101-120000.vantris-partial-" + dead + "-5",
                                 ".player_1.xml.vantris-partial-" + dead + "-0",
                                 ".player_1.xml.vantris-partial-" + std::to_string(getpid()) + "-7"};
    const std::string kept[] = {
        // Copies a player made by hand, dated: a year and a month look like "<pid>-<n>".
        "world.db4.2024-05.copy", "world.db4.1999-12.copy", "world.db4.2024-1.copy",
        "world.db4-journal.2024-05.copy", ".player_1.xml.2024-05.tmp",
        // Names like the game's older ones, which a player may have given a file as well.
        "world.db4." + dead + "-3.copy", ".player_1.xml." + dead + "-0.tmp", "notes.tmp",
        // Near the game's own form, but not of it.
        "world.db4.vantris-partial-" + dead + "-3", ".world.db4.vantris-partial-" + dead + "-3.bak",
        ".world.db4.vantris-partial-0" + dead + "-3", ".world.db4.vantris-partial-" + dead,
        ".vantris-partial-" + dead + "-3",
        // A write of a process that still runs.
        ".world.db4.vantris-partial-" + std::to_string(getppid()) + "-3"};
    std::string touch = "cd '" + folder + "' && touch --";
    for (const std::string& name : stale) touch += " '" + name + "'";
    for (const std::string& name : kept) touch += " '" + name + "'";
    ASSERT_EQ(std::system(touch.c_str()), 0) << touch;
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("player_1");
    EXPECT_TRUE(profile->Load(String()));
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
}

TEST_F(UserProfileTest, SaveWithoutFolderFails) {
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("ghost");
    profile->SetInt("a", 1);
    EXPECT_FALSE(profile->Save());
    EXPECT_FALSE(fs::exists(temp_.Path() / "Tamblix/QuarvelWorld/ghost"));
}

TEST_F(UserProfileTest, SettingsTheFileCannotHoldAreFatalOnSave) {
    MakeFolder("anna");
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    Guid guid;
    guid.Generate();
    profile->SetAttr("id", Variant(guid));
    EXPECT_DEATH(profile->Save(), "Variant Type not supported by userprofile!");
    RefPtr<UserProfile> voidProfile = UserProfile::Create();
    voidProfile->SetName("anna");
    voidProfile->SetAttr("nothing", Variant());
    EXPECT_DEATH(voidProfile->Save(), "Variant Type Void!");
}

// A save that cannot be written completely reports false and keeps the old file: the write
// runs in a child whose file-size limit is far below the new file's size.
TEST_F(UserProfileTest, FailedWriteKeepsTheOldFile) {
    MakeFolder("anna");
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    profile->SetString("note", "old");
    ASSERT_TRUE(profile->Save());
    const std::string before = TestSupport::ReadBytes(FileOf("anna"));

    profile->SetString("note", std::string(4000, 'x').c_str());
    const int status = TestSupport::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        return profile->Save() ? 0 : 1;
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save must report the failure";
    EXPECT_EQ(TestSupport::ReadBytes(FileOf("anna")), before);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(MakeFolder("anna"))) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "the temporary file must be removed";
}

// A process killed at any moment of a save leaves either the old or the new file whole.
TEST_F(UserProfileTest, KilledSaveLeavesAWholeFile) {
    MakeFolder("anna");
    const std::string small = "short";
    const std::string large(20000, 'L');
    for (int round = 0; round < 20; round++) {
        TestSupport::KillChildAfter(std::chrono::microseconds(2000 + 1500 * round), [&] {
            RefPtr<UserProfile> profile = UserProfile::Create();
            profile->SetName("anna");
            for (int i = 0;; i++) {
                profile->SetString("note", (i % 2 ? large : small).c_str());
                profile->Save();
            }
        });

        if (!fs::exists(FileOf("anna"))) continue;  // killed before the first rename
        RefPtr<UserProfile> loaded = UserProfile::Create();
        loaded->SetName("anna");
        ASSERT_TRUE(loaded->Load(String())) << "round " << round;
        const String note = loaded->GetAttr("note").GetString();
        EXPECT_TRUE(note == small.c_str() || note == large.c_str()) << "round " << round;
    }
}

// The one way the game writes a profile: a write or sync the disk refuses once is tried once
// more at once, and the player is told nothing; refused for good, one box says what the disk
// answered and what it costs, and the file on disk keeps what it held, whole.
TEST_F(UserProfileTest, ARefusedSaveIsTriedOnceMoreThenToldWithTheDisksWords) {
    const std::string file = FileOf("anna");
    const auto isPartial = [](const String& path) {
        return fs::path(path.AsCharPtr()).filename().string().rfind(".anna.xml.vantris-partial-", 0) == 0;
    };
    // Refuses the calls from the `refuseAt`th (1-based) on: that one alone, or every one.
    int calls = 0, refuseAt = 0;
    bool persistent = false;
    const auto refuseNow = [&] {
        ++calls;
        return refuseAt > 0 && (calls == refuseAt || (persistent && calls > refuseAt));
    };
    const struct {
        const char* what;
        int error;
        bool sync;
        const char* words;
    } cases[] = {
        {"a write, disk full", ENOSPC, false, "The disk is full ('"},
        {"a write, disk error", EIO, false, "The disk reported an error ('"},
        {"a write, no permission", EACCES, false, "The player's folder cannot be written ('"},
        {"a sync, disk error", EIO, true, "The disk reported an error ('"},
    };
    struct AtEnd {
        ~AtEnd() {
            Win360FSWrapper::RefuseWrites(nullptr);
            IO::RefuseSyncs(nullptr);
        }
    } atEnd;
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    profile->SetString("nickname", "Anna");
    ASSERT_TRUE(profile->Save());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refuse = [&](const String& path) { return isPartial(path) && refuseNow() ? c.error : 0; };
        if (c.sync) {
            IO::RefuseSyncs(refuse);
        } else {
            Win360FSWrapper::RefuseWrites(refuse);
        }
        {
            // Once: written at the second try, nothing told.
            TestSupport::ConsoleLog log;
            calls = 0, refuseAt = 1, persistent = false;
            profile->SetString("note", c.what);
            EXPECT_TRUE(profile->SaveOrTell("it costs this"));
            EXPECT_EQ(log.Boxes(), "");
            EXPECT_NE(log.Warnings().find("it is saved once more"), std::string::npos) << log.Warnings();
            EXPECT_NE(TestSupport::ReadBytes(file).find(c.what), std::string::npos);
        }
        {
            // For good: one box, and the file as it was.
            const std::string before = TestSupport::ReadBytes(file);
            TestSupport::ConsoleLog log;
            calls = 0, refuseAt = 1, persistent = true;
            profile->SetString("note", "lost");
            EXPECT_FALSE(profile->SaveOrTell("it costs this"));
            EXPECT_EQ(log.BoxCount(), 1);
            EXPECT_EQ(log.Boxes(), "The player's profile could not be saved. " + std::string(c.words) + file +
                                       "' could not be written: " + std::strerror(c.error) + ").\nThe profile '" +
                                       file + "' keeps what it held before: it costs this.\n");
            EXPECT_EQ(TestSupport::ReadBytes(file), before);
            for (const auto& entry : fs::directory_iterator(MakeFolder("anna"))) {
                EXPECT_EQ(entry.path().filename().string(), "anna.xml");
            }
        }
        Win360FSWrapper::RefuseWrites(nullptr);
        IO::RefuseSyncs(nullptr);
        ASSERT_TRUE(profile->Save());
    }
}

// A refusal is told in a box only where it costs the player something: not when nothing was
// set since the file was written, and, for a write asked for again and again, once until a
// write reaches the disk. A profile whose file never was says that none was made.
TEST_F(UserProfileTest, ARefusedSaveIsToldWhereItCostsSomething) {
    const std::string file = FileOf("anna");
    struct AtEnd {
        ~AtEnd() { Win360FSWrapper::RefuseWrites(nullptr); }
    } atEnd;
    Win360FSWrapper::RefuseWrites([](const String& path) {
        return std::string(path.AsCharPtr()).find(".anna.xml.vantris-partial-") != std::string::npos ? ENOSPC : 0;
    });
    RefPtr<UserProfile> profile = UserProfile::Create();
    profile->SetName("anna");
    TestSupport::ConsoleLog log;
    EXPECT_FALSE(profile->SaveOrTell("nothing"));
    EXPECT_EQ(log.Boxes(), "");  // nothing set: nothing lost
    profile->SetBool("options_cursor", true);
    EXPECT_FALSE(profile->SaveOrTell("the options", true));
    EXPECT_FALSE(profile->SaveOrTell("the options", true));
    EXPECT_EQ(log.BoxCount(), 1) << log.Boxes();
    EXPECT_NE(log.Boxes().find("No profile '" + file + "' was made: the options.\n"), std::string::npos)
        << log.Boxes();
    EXPECT_FALSE(fs::exists(file));
    // Told each time: a write whose refusal costs something new.
    EXPECT_FALSE(profile->SaveOrTell("the close"));
    EXPECT_EQ(log.BoxCount(), 2) << log.Boxes();
    // Once a write reached the disk, the next refusal is told again.
    Win360FSWrapper::RefuseWrites(nullptr);
    ASSERT_TRUE(profile->SaveOrTell("the options", true));
    Win360FSWrapper::RefuseWrites([](const String&) { return EIO; });
    profile->SetBool("options_cursor", false);
    EXPECT_FALSE(profile->SaveOrTell("the options", true));
    EXPECT_EQ(log.BoxCount(), 3) << log.Boxes();
    EXPECT_NE(log.Boxes().find("The profile '" + file + "' keeps what it held before: the options.\n"),
              std::string::npos)
        << log.Boxes();
}

}  // namespace
