/*
 * Tests the options screen through a subclass that swaps its window loading, display queries,
 * mouse input and volume sending for fields the tests set and read. Each test writes a player
 * profile and builds the window in code with Open. It then drives the view by presses, drag steps,
 * saves and changes to the display or the globals. It checks the sent volume messages, knob
 * positions, element visibility, the stored profile and the global attributes. TearDown
 * deactivates the view before the ScreensWorld it relies on is torn down.
 */
#include "screens/views/baseoptionsview.h"

#include <filesystem>
#include <functional>

#include "db/attr/attributes.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/display/displaymode.h"
#include "tests/screens/views/screensworld.h"
#include "tests/support/files.h"

namespace {

using ViewsTest::Log;

// The options with their window given in code, a display that the test controls and the
// volume messages kept.
class TestOptions : public BaseOptionsView {
public:
    // One recorded volume message, copied field by field so the checks need no message object
    // after SendVolume returns.
    struct Volume {
        int32_t category;
        float level;
        bool mute;
    };
    std::vector<Volume> volumes;
    // What the fake display reports as its current mode; only ApplyFullScreen changes it, so a
    // test can tell the chosen mode from the applied one.
    bool displayFullScreen = true;
    bool windowedAllowed = true;
    // When set, a request for windowed mode is ignored, so displayFullScreen stays true.
    bool refuseWindow = false;
    // The pointer x that MouseX hands the view; tests set it before pressing a slider's click
    // area.
    float mouseX = 0.0f;

    void Give(const RefPtr<CoreUI::Window>& window) { ownWindows_.Append(window); }

protected:
    void SendVolume(const RefPtr<Audio::SetVolumeByCategory>& msg) override {
        volumes.push_back({msg->category, msg->level, msg->mute});
    }
    // Always succeeds, so the view always sees the mode these fields describe.
    bool QueryDisplayMode(CoreGraphics::DisplayMode& mode) const override {
        mode.SetFullscreen(displayFullScreen);
        mode.SetWindowedAllowed(windowedAllowed);
        return true;
    }
    void ApplyFullScreen(bool fullScreen) override {
        if (!fullScreen && refuseWindow) return;
        displayFullScreen = fullScreen;
    }
    float MouseX() const override { return mouseX; }
    // Since no release is ever reported, a drag goes on until DragStep is told to release.
    bool LeftReleased() const override { return false; }
};

// Builds the options window and view on top of ScreensWorld, whose profiles, interface, globals
// and log the tests read back.
class OptionsTest : public ViewsTest::ScreensWorld {
protected:
    // Call after WritePlayer so OpenProfiles finds the profile. The elements must exist before
    // OnActivate, since knobs are already placed and volumes sent once Open returns.
    void Open() {
        OpenProfiles();
        window = MakeWindow("options");
        // Tracks of 200 pixels centred at x 512: the left edge at 412.
        Add(window, "music_slide", 512.0f, 200.0f, 200.0f, 10.0f);
        Add(window, "sound_slide", 512.0f, 260.0f, 200.0f, 10.0f);
        Add(window, "ambient_slide", 512.0f, 320.0f, 200.0f, 10.0f);
        Add(window, "music_round", 430.0f, 200.0f, 20.0f, 20.0f);
        Add(window, "sound_round", 430.0f, 260.0f, 20.0f, 20.0f);
        Add(window, "ambient_round", 430.0f, 320.0f, 20.0f, 20.0f);
        // Spans 362 to 662, so a press between 362 and 412 lies in the area but left of the track.
        Add(window, "sound_rect", 512.0f, 260.0f, 300.0f, 30.0f);  // wider than its track
        for (const char* id : {"cursor_rect", "cursor_ok", "fullscreen_rect", "fullscreen_ok", "fullscreen",
                               "resolution_error_background", "resolution_error_text_background", "easy_mode",
                               "hard_mode", "easy_mode_rect", "hard_mode_rect", "easy_mode_choose",
                               "hard_mode_choose", "ok", "cancel"}) {
            Add(window, id, 100.0f, 600.0f, 40.0f, 40.0f);
        }
        view = RefPtr<TestOptions>(new TestOptions);
        view->Give(window);
        view->OnActivate();
        // Registered as the Options view so that ShowOptions and IsOptionsShown on the interface
        // act on this instance.
        RefPtr<ViewContainer> asView = view.Cast<ViewContainer>();
        interface->RegisterView(InterfaceManagerBase::Options, asView);
    }
    void TearDown() override {
        // Deactivated before ScreensWorld::TearDown, while the profiles and interface the view
        // uses still exist.
        if (view) view->OnDeactivate();
        view = nullptr;
        window = nullptr;
        ScreensWorld::TearDown();
    }
    // The press reaches the view as coming from that element; for slider areas, the pointer x
    // comes from view->mouseX.
    void Click(const char* id) { Press(view.Get(), Child(window, id)); }
    // A knob's x is the centre given to Add, so it compares directly with the pointer x.
    float Knob(const char* id) const { return Child(window, id)->GetPosition().x(); }
    bool Visible(const char* id) const { return Child(window, id)->GetVisibleFlag(); }

    RefPtr<CoreUI::Window> window;
    RefPtr<TestOptions> view;
};

TEST_F(OptionsTest, DraggingAKnobSendsAndStoresTheValueMutingNearTheLeftEnd) {
    WritePlayer(1, "Ann", true);
    Open();
    Click("music_round");
    ASSERT_TRUE(view->IsDragging());
    const struct {
        float x;
        bool moves;
        float value;
        bool mute;
    } cases[] = {
        {412.0f, false, 0.0f, false},  // exactly on the left end: nothing
        {413.0f, true, 0.005f, true},  {422.0f, true, 0.05f, true},  // within 10 pixels: muted
        {423.0f, true, 0.055f, false}, {512.0f, true, 0.5f, false},   {611.0f, true, 0.995f, false},
        {612.0f, false, 0.0f, false},  // exactly on the right end: nothing
    };
    // The level is (x - 412) / 200. So 413 gives 0.005 and 512 gives 0.5, while 422 gives 0.05 and
    // is still muted. Only x strictly between 412 and 612 moves the knob and sends a message.
    for (const auto& c : cases) {
        view->volumes.clear();
        const float before = Knob("music_round");
        view->DragStep(c.x, false);
        if (!c.moves) {
            EXPECT_TRUE(view->volumes.empty()) << c.x;
            EXPECT_EQ(Knob("music_round"), before) << c.x;
            continue;
        }
        // Each step sends one message, and the same level is written to the profile's music_slide.
        ASSERT_EQ(view->volumes.size(), 1u) << c.x;
        EXPECT_EQ(view->volumes[0].category, BaseOptionsView::Music);
        EXPECT_NEAR(view->volumes[0].level, c.value, 1e-5) << c.x;
        EXPECT_EQ(view->volumes[0].mute, c.mute) << c.x;
        EXPECT_FLOAT_EQ(Knob("music_round"), c.x);
        EXPECT_NEAR(Current()->GetAttr("music_slide").GetFloat(), c.value, 1e-5);
    }
    view->DragStep(500.0f, true);  // the release ends the drag
    EXPECT_FALSE(view->IsDragging());
}

TEST_F(OptionsTest, AClickAreaGivesTheRangeWhileTheTrackGivesTheMuteEdge) {
    WritePlayer(1, "Ann", true);
    Open();
    view->volumes.clear();
    view->mouseX = 380.0f;  // left of the track, inside the wider click area
    Click("sound_rect");
    ASSERT_EQ(view->volumes.size(), 1u);
    EXPECT_EQ(view->volumes[0].category, BaseOptionsView::Effects);
    // The click area runs 362 to 662, so 380 gives 1 - 282/300 = 0.06. It is muted because 380
    // lies left of the track's left end at 412.
    EXPECT_NEAR(view->volumes[0].level, 1.0f - (662.0f - 380.0f) / 300.0f, 1e-5);
    EXPECT_TRUE(view->volumes[0].mute);
    EXPECT_FLOAT_EQ(Knob("sound_round"), 380.0f);
    EXPECT_FALSE(view->IsDragging());  // a press on the area moves the knob once
}

TEST_F(OptionsTest, StoredLevelsPlaceTheKnobsAndGoToTheSoundThreadOnceAndAfterAReset) {
    WritePlayer(1, "Ann", true);
    OpenProfiles();
    Current()->SetFloat("music_slide", 0.25f);
    Current()->SetFloat("sound_slide", 0.0f);
    // The loader and player list are closed so that the OpenProfiles inside Open starts them again
    // before the view reads the levels set above.
    loader->Close();
    loader = nullptr;
    players->OnDeactivate();
    players = nullptr;
    Open();
    // 0.25 of the 200-pixel track from its left end at 412 gives 462.
    EXPECT_FLOAT_EQ(Knob("music_round"), 462.0f);
    EXPECT_FLOAT_EQ(Knob("sound_round"), 430.0f);  // a level of 0 leaves the knob where it was laid out
    // Activation sends one message per category, in the order effects, ambient, music.
    ASSERT_EQ(view->volumes.size(), 3u);
    EXPECT_EQ(view->volumes[0].category, BaseOptionsView::Effects);
    EXPECT_EQ(view->volumes[1].category, BaseOptionsView::Ambient);
    EXPECT_EQ(view->volumes[2].category, BaseOptionsView::Music);
    EXPECT_FLOAT_EQ(view->volumes[2].level, 0.25f);
    view->Show();
    EXPECT_EQ(view->volumes.size(), 3u);  // showing does not send them again
    view->OnResetGame();
    // A reset sends all three again, so the count doubles.
    EXPECT_EQ(view->volumes.size(), 6u);
}

// Choices of another type in the player's file give the defaults, each reported with the
// file and the setting; levels are kept to 0 ... 1.
TEST_F(OptionsTest, ChoicesOfAnotherTypeGiveTheDefaultsAndAreReported) {
    // Written directly so that each setting can carry a type other than the one the view reads.
    std::filesystem::create_directories(Folder("player_1"));
    TestSupport::WriteBytes(Folder("player_1") + "/player_1.xml",
                            "<Profile>\n"
                            "  <attrName title=\"default\" type=\"bool\" value=\"true\" />\n"
                            "  <attrName title=\"nickname\" type=\"string\" value=\"Ann\" />\n"
                            "  <attrName title=\"nickname_index\" type=\"int\" value=\"1\" />\n"
                            "  <attrName title=\"options_cursor\" type=\"int\" value=\"2\" />\n"
                            "  <attrName title=\"options_fullscreen\" type=\"string\" value=\"false\" />\n"
                            "  <attrName title=\"music_slide\" type=\"string\" value=\"0.2\" />\n"
                            "  <attrName title=\"sound_slide\" type=\"float\" value=\"1e30\" />\n"
                            "  <attrName title=\"ambient_slide\" type=\"bool\" value=\"true\" />\n"
                            "</Profile>\n");
    // Warnings go to stderr, so it is captured around Open, where the profile's choices are read.
    testing::internal::CaptureStderr();
    Open();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(view->IsSystemCursor());
    EXPECT_TRUE(view->IsFullScreen());
    // The music text "0.2" has the wrong type and is ignored, giving the default 0.5; the float
    // 1e30 is kept but clamped to 1.
    EXPECT_FLOAT_EQ(view->GetLevel(BaseOptionsView::Music), 0.5f);
    EXPECT_FLOAT_EQ(view->GetLevel(BaseOptionsView::Effects), 1.0f);
    EXPECT_FLOAT_EQ(view->GetLevel(BaseOptionsView::Ambient), 0.5f);
    for (const char* setting :
         {"options_cursor", "options_fullscreen", "music_slide", "sound_slide", "ambient_slide"}) {
        EXPECT_NE(warnings.find(std::string("the setting '") + setting + "' of the profile file '"), std::string::npos)
            << setting << "\n" << warnings;
    }
    // The warnings name the file by its path inside the player's folder.
    EXPECT_NE(warnings.find("player_1/player_1.xml'"), std::string::npos) << warnings;
}

TEST_F(OptionsTest, OkStoresTheDisplayAndPointerChoicesAndSwitchesTheDisplay) {
    WritePlayer(1, "Ann", true);
    Open();
    interface->ShowOptions();
    ASSERT_TRUE(interface->IsOptionsShown());
    // Each press on a choice's area flips it in the view only.
    Click("cursor_rect");
    Click("fullscreen_rect");
    EXPECT_TRUE(view->IsSystemCursor());
    EXPECT_FALSE(view->IsFullScreen());
    EXPECT_TRUE(view->displayFullScreen);  // the display changes only on "ok"
    Click("cancel");  // "cancel" keeps the changes as "ok" does
    EXPECT_FALSE(interface->IsOptionsShown());
    EXPECT_FALSE(view->displayFullScreen);

    // A fresh profile loaded from disk shows what was written, not what the view holds in memory.
    RefPtr<UserProfile> saved = UserProfile::Create();
    saved->SetName("player_1");
    ASSERT_TRUE(saved->Load(String()));
    EXPECT_FALSE(saved->GetAttr("options_fullscreen").GetBool());
    EXPECT_TRUE(saved->GetAttr("options_cursor").GetBool());
    // The last logged entry is the button sound.
    EXPECT_EQ(Log().back(), "effect click_button");
}

TEST_F(OptionsTest, TheProfileIsWrittenOnlyWhenAChoiceChanged) {
    WritePlayer(1, "Ann", true);
    Open();
    const std::string file = Folder("player_1") + "/player_1.xml";
    view->OnSave();  // the first save adds the display and pointer choices
    ASSERT_TRUE(std::filesystem::exists(file));
    // Saves with nothing chosen since leave the file alone (each one wrote and synced it).
    std::filesystem::remove(file);
    view->OnSave();
    EXPECT_FALSE(std::filesystem::exists(file));
    const struct {
        const char* what;
        std::function<void()> choose;
    } cases[] = {
        {"a slider", [&] {
             // 450 lies inside the sound area, so the press changes the effects level.
             view->mouseX = 450.0f;
             Click("sound_rect");
         }},
        {"the pointer", [&] { Click("cursor_rect"); }},
    };
    for (const auto& c : cases) {
        // Each choice must make the next save write the file, and the save after it must leave the
        // removed file absent.
        c.choose();
        view->OnSave();
        EXPECT_TRUE(std::filesystem::exists(file)) << c.what;
        std::filesystem::remove(file);
        view->OnSave();
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    }
}

TEST_F(OptionsTest, ARefusedModeShowsTheResolutionHintAndKeepsTheOptionsOpen) {
    WritePlayer(1, "Ann", true);
    Open();
    // ApplyFullScreen now ignores windowed requests, so the display stays full screen when ok asks
    // for windowed.
    view->refuseWindow = true;
    interface->ShowOptions();
    Click("fullscreen_rect");
    Click("ok");
    EXPECT_TRUE(interface->IsOptionsShown());
    // The hint shows only after ok meets the refusal.
    EXPECT_TRUE(Visible("resolution_error_text_background"));
    EXPECT_TRUE(view->IsFullScreen());  // what the display has
    EXPECT_TRUE(Visible("fullscreen_ok"));
    Click("ok");  // now nothing to refuse
    EXPECT_FALSE(interface->IsOptionsShown());
}

TEST_F(OptionsTest, WithoutAWindowedModeTheToggleIsGreyAndHintsWhileHovered) {
    Open();
    // Set before Show so that Show reads a mode without windowed, which greys the toggle.
    view->windowedAllowed = false;
    view->Show();
    EXPECT_EQ(Child(window, "fullscreen")->GetColor(), float4(0.5f, 0.5f, 0.5f, 1.0f));
    Click("fullscreen_rect");
    // While no windowed mode exists, the press leaves the choice unchanged.
    EXPECT_TRUE(view->IsFullScreen());
    Event(view.Get(), Child(window, "fullscreen_rect"), CoreUI::UIEvent::MouseOver, CoreUI::UIEvent::NoButton);
    EXPECT_TRUE(Visible("resolution_error_background"));
    Event(view.Get(), Child(window, "fullscreen_rect"), CoreUI::UIEvent::MouseLeave, CoreUI::UIEvent::NoButton);
    EXPECT_FALSE(Visible("resolution_error_background"));
}

TEST_F(OptionsTest, GameModeChangesOnlyWithAStartModeAndBringsTheTutorialBack) {
    Open();
    // The colour as laid out, kept to compare after the press.
    const float4 laidOut = Child(window, "easy_mode")->GetColor();
    view->Show();
    EXPECT_TRUE(view->IsHardMode());  // without "GameMode" the hard mode is shown
    Click("easy_mode_rect");
    // Without StartMode, the press sets no game mode.
    EXPECT_FALSE(globals->HasAttr(Attr::GameMode));
    // Before a game is started the choice does nothing, yet keeps its layout's colours: only
    // the full-screen toggle is ever greyed.
    for (const char* id : {"easy_mode", "hard_mode", "easy_mode_rect", "hard_mode_rect"}) {
        EXPECT_EQ(Child(window, id)->GetColor(), laidOut) << id;
    }

    // StartMode makes the choice active and GameMode holds the current mode; Show is called again
    // so the view reads them.
    globals->SetString(Attr::StartMode, "HardMode");
    globals->SetString(Attr::GameMode, "HardMode");
    view->Show();
    Click("easy_mode_rect");
    EXPECT_EQ(globals->GetString(Attr::GameMode), "EasyMode");
    // Switching to easy mode sets the Tutorial flag.
    EXPECT_TRUE(globals->GetBool(Attr::Tutorial));
    EXPECT_TRUE(Visible("easy_mode_choose"));
    EXPECT_FALSE(Visible("hard_mode_choose"));
    globals->SetBool(Attr::Tutorial, false);
    Click("hard_mode_rect");  // back to the start mode: the tutorial flag is left alone
    EXPECT_EQ(globals->GetString(Attr::GameMode), "HardMode");
    EXPECT_FALSE(globals->GetBool(Attr::Tutorial));
}

}  // namespace
