// Writes of the player's profile that the disk refuses, in the game as it runs: a new player
// made in the player choice whose profile the disk will not take once, then for good (the
// file layer made to answer the profile's writes as a full disk does). Refused once, the
// write is tried again at once and nobody is told; for good, a box says what the disk
// answered and what it costs, the close says it again, and the profile on disk (the previous
// player's) stays whole. Boxes are recorded through VANTRIS_RECORD_MESSAGE_BOXES on an Xvfb of
// the test's own, where they would go on screen.
//
// VANTRIS_CONTENT_HOME names the built demo content.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/gameapp.h"
#include "game/gameserver.h"
#include "io/win360fswrapper.h"
#include "managers/changeplayermanager.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/xserver.h"
#include "tests/support/childprocess.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::ReadBytes;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
    return n;
}

class ProfileFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = InProcessGame::DemoHome();
        ASSERT_TRUE(fs::exists(home_ + "/export/db/game.db4")) << "no demo content in " << home_;
        ASSERT_FALSE(x_.Display().empty()) << "Xvfb did not start";
    }

    std::string Users() const { return temp_.File("data") + "/Tamblix/QuarvelWorld"; }
    std::string ProfileFile(int number) const {
        const std::string name = "player_" + std::to_string(number);
        return Users() + "/" + name + "/" + name + ".xml";
    }
    std::string Boxes() const { return temp_.File("boxes.txt"); }

    /// Ann, the player the game starts with.
    void WriteAnn() const {
        TestSupport::WriteBytes(ProfileFile(1),
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile>\n"
                                "  <attrName title=\"default\" type=\"bool\" value=\"true\"/>\n"
                                "  <attrName title=\"nickname\" type=\"string\" value=\"Ann\"/>\n"
                                "  <attrName title=\"nickname_index\" type=\"int\" value=\"1\"/>\n</Profile>\n");
    }

    /// Opens the game with the profile's writes of player 2 refused from the `refuseAt`th on
    /// (that one alone, or every one when `persistent`), makes Bob, the new player 2, as the
    /// player choice does, and closes the game. The child's exit code (0: all went as
    /// expected in it) and output.
    int MakeBob(int refuseAt, bool persistent, std::string& output) const {
        const int status = TestSupport::RunWithOutput(
            [&] {
                setenv("VANTRIS_HOME", home_.c_str(), 1);
                setenv("XDG_DATA_HOME", temp_.File("data").c_str(), 1);
                setenv("XDG_RUNTIME_DIR", temp_.Path().c_str(), 1);
                x_.PlayHereRecordingBoxes(Boxes());
                GameApp app;
                app.SetCmdLineArgs(CmdLine(String("")));
                if (!app.Open()) return 10;
                int calls = 0;
                Win360FSWrapper::RefuseWrites([&](const String& path) {
                    const std::string name = fs::path(path.AsCharPtr()).filename().string();
                    if (name.rfind(".player_2.xml.vantris-partial-", 0) != 0) return 0;
                    ++calls;
                    return calls == refuseAt || (persistent && calls > refuseAt) ? ENOSPC : 0;
                });
                if (!ChangePlayerManager::Instance()->CreatePlayer(2, "Bob")) return 11;
                InProcessGame::Frames(3);
                if (ChangePlayerManager::Instance()->GetPlayerName() != "Bob") return 12;
                app.Close();
                return 0;
            },
            output);
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TestSupport::XServer x_;
    std::string home_;
    TestSupport::TempDir temp_;
};

TEST_F(ProfileFailureTest, ANewPlayersProfileRefusedOnceIsWrittenAtTheSecondTry) {
    WriteAnn();
    std::string output;
    ASSERT_EQ(MakeBob(1, false, output), 0) << output;
    EXPECT_FALSE(fs::exists(Boxes())) << ReadBytes(Boxes());
    EXPECT_NE(output.find("it is saved once more"), std::string::npos) << output;
    const std::string bob = ReadBytes(ProfileFile(2));
    EXPECT_NE(bob.find("title=\"nickname\" type=\"string\" value=\"Bob\""), std::string::npos) << bob;
    EXPECT_NE(bob.find("title=\"default\" type=\"bool\" value=\"true\""), std::string::npos) << bob;
    EXPECT_NE(ReadBytes(ProfileFile(1)).find("title=\"default\" type=\"bool\" value=\"false\""), std::string::npos);
}

TEST_F(ProfileFailureTest, ANewPlayersProfileRefusedForGoodIsToldAndLeavesTheProfilesWhole) {
    WriteAnn();
    std::string output;
    ASSERT_EQ(MakeBob(1, true, output), 0) << output;
    const std::string boxes = ReadBytes(Boxes());
    const std::string why = "The player's profile could not be saved. The disk is full ('" + ProfileFile(2) +
                            "' could not be written: " + std::strerror(ENOSPC) + ").\nNo profile '" + ProfileFile(2) +
                            "' was made: ";
    EXPECT_NE(boxes.find("[VANTRIS3 MESSAGE]\n" + why +
                         "you play as 'Bob' now, and the game tries again to save the new player when it closes; the "
                         "next start may begin with the player before.\n"),
              std::string::npos)
        << boxes;
    // The close tried again, and says what that costs now.
    EXPECT_NE(boxes.find("[VANTRIS3 MESSAGE]\n" + why + "the settings changed while the game ran are lost.\n"),
              std::string::npos)
        << boxes;
    EXPECT_EQ(Count(boxes, "[VANTRIS3 MESSAGE]"), 2u) << boxes;
    // Ann's profile still marks her (her options were written as she left): the next start
    // begins with her.
    const std::string ann = ReadBytes(ProfileFile(1));
    EXPECT_NE(ann.find("title=\"default\" type=\"bool\" value=\"true\""), std::string::npos) << ann;
    EXPECT_NE(ann.find("title=\"nickname\" type=\"string\" value=\"Ann\""), std::string::npos) << ann;
    for (const auto& entry : fs::directory_iterator(Users() + "/player_2")) {
        EXPECT_EQ(entry.path().filename().string().find("player_2.xml"), std::string::npos) << entry.path();
    }
}

}  // namespace
