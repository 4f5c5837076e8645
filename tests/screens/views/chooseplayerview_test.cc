#include "screens/views/chooseplayerview.h"

#include "tests/screens/views/screensworld.h"
#include "tests/support/files.h"

namespace {

using ViewsTest::Log;

// The screen with its window given in code, names measured at 10 pixels a byte, the
// default name "Player" and every other text "text " and its id.
class TestChoosePlayer : public ChoosePlayerView {
public:
    void Give(const RefPtr<CoreUI::Window>& window) { ownWindows_.Append(window); }

protected:
    float4 MeasureName(const String& text, float x, float y, float w, float, int32_t align) const override {
        const float width = 10.0f * static_cast<float>(text.Length());
        return float4(align == 10 ? x + (w - width) / 2.0f : x, y, width, 20.0f);
    }
    String LoadDefaultName() const override { return "Player"; }
    String LoadText(const char* guid) const override { return String("text ") + guid; }
};

class ChoosePlayerTest : public ViewsTest::ScreensWorld {
protected:
    void Open(float nameWidth = 200.0f) {
        OpenProfiles();
        window = MakeWindow("choose_player");
        for (int i = 1; i <= 6; i++) {
            Add(window, ("nickname_" + std::to_string(i)).c_str(), 512.0f, 100.0f + 50.0f * i, 220.0f, 40.0f);
            // As in the layout: each name text starts on the slot of its number.
            Add<CoreUI::Text>(window, ("nickname_" + std::to_string(i) + "_text").c_str(), 512.0f, 100.0f + 50.0f * i,
                              nameWidth, 30.0f);
        }
        Add(window, "cursor", 0.0f, 0.0f, 4.0f, 20.0f);
        Add(window, "highlight", 0.0f, 0.0f, 220.0f, 40.0f);
        for (const char* id : {"new", "delete", "ok", "cancel", "delete_yes", "delete_no", "cant_delete_ok", "cant_delete",
                               "are_you_sure", "frame_are_you_sure", "already_background"}) {
            Add(window, id, 100.0f, 700.0f, 80.0f, 30.0f);
        }
        // The texts as the layout gives them.
        for (const auto& [id, text] : {std::pair{"are_you_sure_text", "Delete {name} and the saved game?"},
                                       std::pair{"cant_delete_text", "The current player cannot be deleted."},
                                       std::pair{"already_text", "Another player already has this name."}}) {
            Add<CoreUI::Text>(window, id, 100.0f, 700.0f, 380.0f, 60.0f)->SetText(text);
        }
        view = RefPtr<TestChoosePlayer>(new TestChoosePlayer);
        view->Give(window);
        view->OnActivate();
        view->Show();
    }
    void TearDown() override {
        if (view) view->OnDeactivate();
        view = nullptr;
        window = nullptr;
        ScreensWorld::TearDown();
    }
    void Click(const char* id) { Press(view.Get(), Child(window, id)); }
    void Type(const char* chars) { view->UpdateTyping(chars, false, false); }
    void Back() { view->UpdateTyping("", true, false); }
    std::string NameText(int number) const { return TextOf(("nickname_" + std::to_string(number) + "_text").c_str()); }
    std::string TextOf(const char* id) const { return Child(window, id).Cast<CoreUI::Text>()->GetText().AsCharPtr(); }
    bool MenuAsked() const { return std::count(Log().begin(), Log().end(), "interface MainMenu") != 0; }
    float2 NamePos(int number) const {
        return Child(window, ("nickname_" + std::to_string(number) + "_text").c_str())->GetPosition();
    }
    float2 SlotPos(int slot) const { return Child(window, ("nickname_" + std::to_string(slot)).c_str())->GetPosition(); }
    bool Exists(int number) const {
        return std::filesystem::exists(Folder("player_" + std::to_string(number)) + "/player_" + std::to_string(number) + ".xml");
    }
    bool Visible(const char* id) const { return Child(window, id)->GetVisibleFlag(); }

    RefPtr<CoreUI::Window> window;
    RefPtr<TestChoosePlayer> view;
};

TEST_F(ChoosePlayerTest, FirstStartEntersPlayerOneWithThePlainDefaultNameAndCancelCreatesIt) {
    Open();
    EXPECT_TRUE(view->IsEnteringNewPlayer());
    EXPECT_EQ(view->GetSelectedSlot(), 1);
    EXPECT_EQ(view->GetPlayerName(), "Player");

    Click("cancel");  // the first player cannot leave without a profile
    ASSERT_TRUE(Exists(1));
    EXPECT_EQ(players->GetPlayerIndex(), 1);
    EXPECT_EQ(players->GetPlayerName(), "Player");
    EXPECT_EQ(Log(), (std::vector<std::string>{"interface MainMenu", "effect click_button"}));
}

TEST_F(ChoosePlayerTest, NewPlayerGetsTheNumberedDefaultThenTypedCharactersReplaceIt) {
    WritePlayer(1, "Ann", true);
    WritePlayer(2, "Bob");
    Open();
    EXPECT_FALSE(view->IsEnteringNewPlayer());
    Click("new");
    EXPECT_EQ(view->GetSelectedSlot(), 3);
    EXPECT_EQ(view->GetPlayerName(), "Player3");

    Type("C");  // the first allowed character replaces the default name
    EXPECT_EQ(view->GetPlayerName(), "C");
    Type("#");  // not allowed: ignored
    Type("yz");  // two in one frame give one
    Type("d");
    EXPECT_EQ(view->GetPlayerName(), "Cyd");
    Back();
    EXPECT_EQ(view->GetPlayerName(), "Cy");
    EXPECT_EQ(NameText(3), "Cy");
    view->UpdateTyping("", false, true);  // Return confirms
    ASSERT_TRUE(Exists(3));
    EXPECT_EQ(players->GetPlayerIndex(), 3);
    EXPECT_EQ(players->GetPlayerName(), "Cy");
}

TEST_F(ChoosePlayerTest, BackFirstClearsTheDefaultName) {
    WritePlayer(1, "Ann", true);
    Open();
    Click("new");
    Back();
    EXPECT_EQ(view->GetPlayerName(), "");
    Click("ok");  // an empty name without the default shown confirms nothing
    EXPECT_FALSE(Exists(2));
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "interface MainMenu"), 0);
}

TEST_F(ChoosePlayerTest, ANameWiderThanItsTextIsCut) {
    WritePlayer(1, "Ann", true);
    Open(100.0f);  // 70 pixels for the name: seven characters
    Click("new");
    for (const char* c : {"a", "b", "c", "d", "e", "f", "g"}) Type(c);
    EXPECT_FALSE(view->IsEntryClosed());
    Type("h");
    EXPECT_EQ(view->GetPlayerName(), "abcdefg");
    EXPECT_TRUE(view->IsEntryClosed());
    view->UpdateCaret(1.0f);
    EXPECT_FALSE(view->GetCaret()->GetVisibleFlag());
    Back();  // room again: the caret comes back
    EXPECT_FALSE(view->IsEntryClosed());
}

TEST_F(ChoosePlayerTest, TheEighthCharacterIsTheLast) {
    WritePlayer(1, "Ann", true);
    Open(400.0f);
    Click("new");
    for (const char* c : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) Type(c);
    EXPECT_EQ(view->GetPlayerName(), "abcdefgh");
}

TEST_F(ChoosePlayerTest, ANameAnotherPlayerHasIgnoringCaseAndSpacesIsRefused) {
    WritePlayer(1, "Ann", true);
    Open();
    Click("new");
    for (const char* c : {" ", "a", "N", "n", " "}) Type(c);
    Click("ok");
    EXPECT_FALSE(Exists(2));
    EXPECT_TRUE(Visible("already_text"));
    EXPECT_TRUE(Visible("already_background"));
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "interface MainMenu"), 0);
    // The notice goes once its two seconds are over.
    for (int i = 0; i < 25; i++) {
        Tick(0.1);
        window->GetCanvas()->Update();
    }
    view->OnFrame();
    EXPECT_FALSE(Visible("already_text"));
}

TEST_F(ChoosePlayerTest, DeletingTheMiddlePlayerClosesTheGapAndFreesItsNumber) {
    WritePlayer(1, "Ann", true);
    WritePlayer(2, "Bob");
    WritePlayer(3, "Cid");
    Open();
    EXPECT_EQ(NamePos(2), SlotPos(2));
    Click("nickname_2");
    EXPECT_EQ(view->GetSelectedSlot(), 2);
    Click("delete");
    EXPECT_TRUE(Visible("delete_yes"));
    EXPECT_EQ(TextOf("are_you_sure_text"), "Delete Bob and the saved game?");
    EXPECT_TRUE(Child(window, "nickname_1")->IsIgnoringInput());
    Click("new");  // the question takes every press but its answers
    EXPECT_FALSE(view->IsEnteringNewPlayer());
    Click("delete_yes");
    EXPECT_FALSE(Exists(2));
    EXPECT_FALSE(std::filesystem::exists(Folder("player_2")));
    EXPECT_FALSE(Visible("delete_yes"));
    EXPECT_FALSE(Visible("cant_delete"));  // Bob had no saved game: he is gone all the same
    EXPECT_EQ(view->GetSelectedSlot(), 1);
    EXPECT_EQ(NamePos(1), SlotPos(1));
    EXPECT_EQ(NamePos(3), SlotPos(2));
    EXPECT_EQ(NameText(2), "");

    Click("new");
    EXPECT_EQ(view->GetSelectedSlot(), 2);
    EXPECT_EQ(NamePos(2), SlotPos(3));
}

TEST_F(ChoosePlayerTest, TheCurrentPlayerAndTheNewEntryCannotBeDeleted) {
    WritePlayer(1, "Ann", true);
    WritePlayer(2, "Bob");
    Open();
    Click("new");
    Click("delete");  // the selection is the new-player entry
    EXPECT_FALSE(Visible("delete_yes"));

    Click("nickname_1");
    EXPECT_FALSE(view->IsEnteringNewPlayer());
    Click("delete");  // refused at once: nothing is asked
    EXPECT_FALSE(Visible("delete_yes"));
    EXPECT_TRUE(Visible("cant_delete"));
    EXPECT_EQ(TextOf("cant_delete_text"), "The current player cannot be deleted.");
    // The notice takes every press but its own button.
    for (const char* id : {"new", "delete", "ok", "cancel", "nickname_2"}) Click(id);
    EXPECT_FALSE(view->IsEnteringNewPlayer());
    EXPECT_FALSE(Visible("delete_yes"));
    EXPECT_EQ(view->GetSelectedSlot(), 1);
    EXPECT_FALSE(MenuAsked());
    EXPECT_TRUE(Exists(1));
    Click("cant_delete_ok");
    EXPECT_FALSE(Visible("cant_delete"));
    EXPECT_FALSE(Child(window, "nickname_1")->IsIgnoringInput());
    Click("new");
    EXPECT_TRUE(view->IsEnteringNewPlayer());
}

TEST_F(ChoosePlayerTest, AFolderThatIsALinkIsNotDeletedAndTheNoticeSaysWhy) {
    WritePlayer(1, "Ann", true);
    const std::string outside = temp.File("outside");
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(Folder(""));
    std::filesystem::create_symlink(outside, Folder("player_2"));
    WritePlayer(2, "Bob");
    TestSupport::WriteBytes(outside + "/world.db4", "Bob's world");
    Open();
    Click("nickname_2");
    Click("delete");
    Click("delete_yes");
    EXPECT_TRUE(Visible("cant_delete"));
    EXPECT_EQ(TextOf("cant_delete_text"), std::string("text ") + ChoosePlayerView::FolderIsLinkTextId);
    EXPECT_EQ(TestSupport::ReadBytes(outside + "/world.db4"), "Bob's world");
    EXPECT_TRUE(std::filesystem::exists(outside + "/player_2.xml"));
}

// With a gap in the numbers the entry (number 1) stands below players numbered above it: a
// press on any of them abandons it, and the typing never goes on in that player's name.
TEST_F(ChoosePlayerTest, APressOnAListedPlayerAbandonsTheEntryWhateverTheNumbers) {
    WritePlayer(1, "Ann");
    WritePlayer(2, "Bob", true);
    WritePlayer(3, "Cid");
    Open();
    Click("nickname_1");
    Click("delete");
    Click("delete_yes");
    ASSERT_FALSE(Exists(1));
    Click("new");
    ASSERT_EQ(view->GetSelectedSlot(), 1);
    EXPECT_EQ(NamePos(1), SlotPos(3));
    Type("Z");
    Type("e");
    Type("d");
    Click("nickname_2");  // Cid
    EXPECT_FALSE(view->IsEnteringNewPlayer());
    EXPECT_EQ(view->GetSelectedSlot(), 3);
    EXPECT_EQ(NameText(1), "");
    Type("Q");
    EXPECT_EQ(NameText(3), "Cid");
    Click("ok");
    EXPECT_EQ(players->GetPlayerIndex(), 3);
    EXPECT_EQ(players->GetPlayerName(), "Cid");
}

// The entry's number went to another player before Return: nothing is lost, the entry
// moves to the free number with its name, a line says why, and Return makes the player.
TEST_F(ChoosePlayerTest, ANewPlayerWhoseNumberWasTakenKeepsItsNameOnTheChoice) {
    WritePlayer(1, "Ann", true);
    Open();
    Click("new");
    ASSERT_EQ(view->GetSelectedSlot(), 2);
    for (const char* c : {"Z", "e", "d"}) Type(c);
    WritePlayer(2, "Bob");
    view->UpdateTyping("", false, true);
    EXPECT_FALSE(MenuAsked());
    EXPECT_EQ(players->GetPlayerIndex(), 1);
    EXPECT_EQ(players->GetPlayerName(), "Ann");
    EXPECT_TRUE(Visible("already_text"));
    EXPECT_EQ(TextOf("already_text"), std::string("text ") + ChoosePlayerView::PlaceTakenTextId);
    ASSERT_TRUE(view->IsEnteringNewPlayer());
    EXPECT_EQ(view->GetSelectedSlot(), 3);
    EXPECT_EQ(NameText(2), "Bob");
    EXPECT_EQ(NameText(3), "Zed");
    EXPECT_EQ(NamePos(2), SlotPos(2));
    EXPECT_EQ(NamePos(3), SlotPos(3));

    view->UpdateTyping("", false, true);
    EXPECT_TRUE(MenuAsked());
    ASSERT_TRUE(Exists(3));
    EXPECT_EQ(players->GetPlayerIndex(), 3);
    EXPECT_EQ(players->GetPlayerName(), "Zed");
}

// The rows follow the numbers, not the order in which the folders were made.
TEST_F(ChoosePlayerTest, PlayersAreListedByNumber) {
    WritePlayer(3, "Cid");
    WritePlayer(2, "Bob");
    WritePlayer(1, "Ann", true);
    Open();
    for (int n : {1, 2, 3}) EXPECT_EQ(NamePos(n), SlotPos(n)) << n;
}

// The current player's profile did not load at start: the new-name entry (in that
// profile's folder, which it takes over) goes below the listed players, caret and
// highlight with it, never onto the first of them; "new" keeps it there, and it cannot be
// deleted (the saved game beside the damaged profile stays).
TEST_F(ChoosePlayerTest, AfterADamagedCurrentProfileTheEntryGoesBelowTheListedPlayers) {
    WritePlayer(1, "Ann", true);
    WritePlayer(2, "Bob");
    const std::string ann = Folder("player_1") + "/player_1.xml";
    TestSupport::WriteBytes(ann, TestSupport::ReadBytes(ann).substr(0, 40));
    TestSupport::WriteBytes(Folder("player_1") + "/world.db4", "Ann's world");
    Open();
    ASSERT_TRUE(view->IsEnteringNewPlayer());
    EXPECT_EQ(view->GetSelectedSlot(), 1);
    EXPECT_EQ(NamePos(2), SlotPos(1));
    EXPECT_EQ(NamePos(1), SlotPos(2));
    EXPECT_EQ(Child(window, "highlight")->GetPosition(), SlotPos(2));
    Type("");
    EXPECT_EQ(NameText(1), "Player");
    EXPECT_FLOAT_EQ(view->GetCaret()->GetPosition().y(), SlotPos(2).y());

    Click("new");
    EXPECT_EQ(view->GetSelectedSlot(), 1);
    EXPECT_EQ(NamePos(1), SlotPos(2));
    Click("delete");
    EXPECT_FALSE(Visible("delete_yes"));
    EXPECT_EQ(TestSupport::ReadBytes(Folder("player_1") + "/world.db4"), "Ann's world");
}

TEST_F(ChoosePlayerTest, TheCaretBlinksEveryHalfSecondRightOfTheCentredName) {
    Open();
    Type("Abc");  // first start: typing replaces "Player"
    Type("d");
    ASSERT_EQ(view->GetPlayerName(), "Ad");
    const RefPtr<CoreUI::Element>& caret = view->GetCaret();
    const bool before = caret->GetVisibleFlag();
    view->UpdateCaret(0.3f);
    EXPECT_EQ(caret->GetVisibleFlag(), before);
    view->UpdateCaret(0.2f);
    EXPECT_NE(caret->GetVisibleFlag(), before);
    // Name text of 200 pixels centred at x 512: "Ad" is 20 wide and ends at 522.
    EXPECT_FLOAT_EQ(caret->GetPosition().x(), 522.0f + 2.0f);
    // On the name's line, not under its box.
    EXPECT_FLOAT_EQ(caret->GetPosition().y(), NamePos(1).y());
}

}  // namespace
