// The mini-game base class: its type and state texts, the level and GUID lists, the
// hidden-items text written and read back (damaged texts too), and what Start and Finish
// announce.

#include <cctype>
#include <string>
#include <vector>

#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "tests/minigames/minigamesworld.h"

namespace MiniGamesTest {
namespace {

/// A plain game whose fields a test sets.
class OpenGame : public MiniGame {
public:
    void Set(const char* gameName, const char* level, int32_t type) {
        name = gameName;
        gameLevel = level;
        gameType = type;
    }
    void Split() { SplitLevels(); }
};

TEST(MiniGameTexts, TypesMatchInAnyCaseAndStatesOnlyExactly) {
    EXPECT_EQ(MiniGame::StringToType("MahJong"), MiniGame::Mahjong);
    EXPECT_EQ(MiniGame::StringToType("NOTSTANDART"), MiniGame::NotStandart);
    EXPECT_EQ(MiniGame::StringToType("default"), MiniGame::Default);
    EXPECT_EQ(MiniGame::TypeFromString(""), MiniGame::UnknownType);
    EXPECT_EQ(MiniGame::TypeFromString("mahjong "), MiniGame::UnknownType);
    EXPECT_EQ(MiniGame::StringToState("running"), MiniGame::Running);
    EXPECT_EQ(MiniGame::StringToState("completed"), MiniGame::Completed);
    EXPECT_EQ(MiniGame::StringToState("Running"), MiniGame::NotStarted);
    EXPECT_EQ(MiniGame::StringToState(""), MiniGame::NotStarted);
    for (int32_t state : {0, 1, 2}) EXPECT_EQ(MiniGame::StringToState(MiniGame::StateToString(state)), state);
}

TEST(MiniGameTexts, LevelsAndGuidListsSplitAtSemicolons) {
    OpenGame game;
    game.Set("g", "A;B", MiniGame::Default);
    // The base class compares the whole text; the list is there for the games of several levels.
    EXPECT_FALSE(game.IsOnLevel("A"));
    EXPECT_FALSE(game.IsOnLevel("B"));
    EXPECT_TRUE(game.IsOnLevel("A;B"));
    game.Split();
    ASSERT_EQ(game.GetLevels().Size(), 2);
    EXPECT_EQ(game.GetLevels()[1], "B");

    const Array<Guid> guids = MiniGame::ParseGuidList(String((E(1) + ";;" + E(2)).c_str()));
    ASSERT_EQ(guids.Size(), 2);
    EXPECT_EQ(guids[1], Guid::FromString(E(2).c_str()));
    EXPECT_EQ(MiniGame::ParseGuidList("").Size(), 0);

    // Damaged lists read piece by piece as the fenced split at ';' gives them, a piece that
    // is no GUID text becoming the nil GUID in its place.
    const Guid one = Guid::FromString(E(1).c_str()), two = Guid::FromString(E(2).c_str()), nil;
    std::string upper = E(2);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string text;
        std::vector<Guid> guids;
    };
    const Case cases[] = {
        {";;" + E(1) + ";", {one}},
        {E(1) + ";x;" + upper, {one, nil, two}},
        {E(1) + "0;" + E(1).substr(1), {nil, nil}},  // a character too many, one too few
        {" " + E(1) + " ;" + E(2), {one, two}},      // a piece fenced by spaces
        {" " + E(1) + ";" + E(2), {one, two}},       // no closing space: the opening one dropped
        {E(1) + " ;" + E(2), {nil, two}},            // a space inside a piece is kept
        {";; ;", {nil}},
    };
    for (const Case& c : cases) {
        const Array<Guid> parsed = MiniGame::ParseGuidList(String(c.text.c_str()));
        std::vector<Guid> got;
        for (int32_t i = 0; i < parsed.Size(); i++) got.push_back(parsed[i]);
        EXPECT_EQ(got, c.guids) << c.text;
    }
}

TEST(MiniGameTexts, HiddenItemsTextIsWrittenInGuidOrderAndReadBackToleratingDamage) {
    OpenGame written;
    written.ParseHiddenItems(String((E(2) + ";0;" + E(1) + ";1").c_str()));
    EXPECT_EQ(written.HiddenItemsToString(), String((E(1) + ";1;" + E(2) + ";0").c_str()));

    struct Case {
        const char* what;
        std::string text;
        std::string readBack;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"empty", "", "", false},
        {"too short: a GUID without its flag", E(1), "", false},
        {"a last piece without a partner", E(1) + ";1;" + E(2), E(1) + ";1", false},
        {"a flag other than 1 reads as 0", E(1) + ";yes;" + E(2) + ";1", E(1) + ";0;" + E(2) + ";1", false},
        {"too many parts around a GUID", E(1) + ";1;;;" + E(2) + ";0;extra", E(1) + ";1;" + E(2) + ";0", false},
        {"not a GUID: skipped with a warning", "12;1;" + E(2) + ";1", E(2) + ";1", true},
        {"the same GUID twice keeps the first", E(1) + ";1;" + E(1) + ";0", E(1) + ";1", false},
    };
    for (const Case& c : cases) {
        OpenGame game;
        game.Set("g", "A", MiniGame::Default);
        testing::internal::CaptureStderr();
        game.ParseHiddenItems(String(c.text.c_str()));
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(game.HiddenItemsToString().AsCharPtr()), c.readBack) << c.what;
        EXPECT_EQ(!warnings.empty(), c.warns) << c.what << ": " << warnings;
    }
}

using MiniGameTest = MiniGamesWorld;

TEST_F(MiniGameTest, OnlyANotStandartGameAsksForTheSkipControlOnEveryStart) {
    Begin({});
    for (int32_t type : {MiniGame::NotStandart, MiniGame::Script, MiniGame::Default, MiniGame::InvisibleItems}) {
        OpenGame game;
        game.Set("g", "A", type);
        Log().clear();
        game.Start();
        game.Start();
        EXPECT_EQ(Log().size(), type == MiniGame::NotStandart ? 2u : 0u) << type;
        EXPECT_EQ(game.GetState(), MiniGame::Running);
    }
}

TEST_F(MiniGameTest, FinishOnAGameThatNeverRanStillAnnouncesItAndMarksItForSaving) {
    Begin({});
    OpenGame game;
    game.Set("loose", "A", MiniGame::Default);
    Log().clear();
    game.Finish();
    EXPECT_EQ(game.GetState(), MiniGame::Completed);
    EXPECT_TRUE(game.NeedsSave());
    // Through the manager: the win effect and the interface.
    EXPECT_EQ(Log(), (std::vector<std::string>{"sound: StartEffect", "FakeInterface: MiniGameFinished"}));
}

}  // namespace
}  // namespace MiniGamesTest
