// The message manager on a real "windows.xml": message ids and when a message counts as
// finished, refused texts, the tutorial that blocks every other text, the categories that
// stay open or close each other, scene clicks taken or passed on, the close messages and
// the "closeButton", the speaker mask's rectangles, the saved text per level and damaged
// layouts and saved texts.
#include "tests/screens/messages/messagesworld.h"

namespace {

using namespace MessagesWorld;

// Ids start at 0 and increase by one for each accepted show. A refused show returns -1 and uses no
// id, which is why the first accepted text after five refusals still gets 0.
TEST_F(MessageManagerTest, IdsCountUpFromZeroAndRefusalsUseNone) {
    Start();
    // An id that has not been issued yet counts as finished.
    EXPECT_TRUE(messages->IsMessageFinished(0)) << "before any message every id is finished";
    EXPECT_TRUE(messages->IsMessageFinished(7));
    // Refused here: a window type with no window, an empty type, an unknown type, an empty text,
    // and a number outside the texts table.
    for (int refused : {int(NotSet), int(Untyped), int(NoWindow), int(Missing), 99}) EXPECT_EQ(Show(refused), -1) << refused;
    EXPECT_EQ(Show(Npc), 0);
    EXPECT_EQ(Show(Npc), -1) << "the same text again";
    EXPECT_EQ(Show(Npc2), 1);
    EXPECT_EQ(Show(Hero), 2);
    // Npc is accepted again once another text is current. Only repeating the text that is already
    // showing gets -1.
    EXPECT_EQ(Show(Npc), 3);
    EXPECT_FALSE(messages->IsMessageFinished(3));
    // Id 2 counts as finished as soon as id 3 replaces it.
    EXPECT_TRUE(messages->IsMessageFinished(2));
    messages->CloseCurrentMessage();
    EXPECT_TRUE(messages->IsMessageFinished(3));
    EXPECT_FALSE(messages->GetCurrentTextId().IsValid());
    EXPECT_EQ(messages->GetCurrentCategory(), "");
    // Ids keep counting after a close rather than starting again.
    EXPECT_EQ(Show(Npc2), 4);
}

// A Grimoire text gets an id that is finished at once, and no window is ever shown for it.
TEST_F(MessageManagerTest, GrimoireTextIsFinishedAtOnce) {
    Start();
    const int32_t id = Show(Grimoire);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(messages->IsMessageFinished(id));
    EXPECT_FALSE(Showing("Grimoire"));
}

TEST_F(MessageManagerTest, TutorialBlocksOtherTextsUntilClosed) {
    struct Closer {
        const char* name;
        void (*close)(MessageManagerTest&);
    };
    // Three ways to close a tutorial. Each one runs on a fresh manager, because the loop calls
    // Start on every pass.
    const Closer closers[] = {
        {"CloseTutor", [](MessageManagerTest& t) { t.Send(Q2DGameFeature::CloseTutor::Create()); }},
        {"CloseCurrentMessage", [](MessageManagerTest& t) { t.messages->CloseCurrentMessage(); }},
        {"closeButton", [](MessageManagerTest& t) { t.PressCloseButton(); }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.name);
        Start();
        const int32_t id = Show(Tutorial);
        ASSERT_EQ(id, 0);
        // While the tutorial is up, both an NPC line and a hint are refused.
        EXPECT_EQ(Show(Npc), -1);
        EXPECT_EQ(Show(Hint), -1);
        // Lets the tutorial become dismissable, so the clicks below show that even then a click
        // does not close it.
        Wait();
        // A click neither on the window nor on it closes it.
        EXPECT_FALSE(messages->HandleSceneClick(float2(5, 5), true));
        EXPECT_TRUE(messages->HandleSceneClick(CentreOf("Tutorial"), true)) << "the window takes the point";
        EXPECT_TRUE(Showing("Tutorial"));
        EXPECT_FALSE(messages->IsMessageFinished(id));
        closer.close(*this);
        EXPECT_TRUE(messages->IsMessageFinished(id));
        EXPECT_FALSE(Showing("Tutorial"));
        EXPECT_NE(Show(Npc), -1);
        // Deactivates and drops the manager before the next pass's Start builds a new one.
        messages->OnDeactivate();
        messages = nullptr;
    }
}

TEST_F(MessageManagerTest, CategoriesReplaceOrStayOpen) {
    Start();
    Show(Npc);
    EXPECT_TRUE(Showing("NPC"));
    // The cinematic replaces the NPC line and starts the speaker mask fading out.
    Show(Cinematic);
    EXPECT_FALSE(Showing("NPC")) << "a new text replaces the NPC line";
    EXPECT_TRUE(Showing("Cinematic"));
    EXPECT_TRUE(messages->IsMaskFadingOut());
    EXPECT_FALSE(messages->IsMaskFadingIn());
    // The CloseCinematicWindow game message closes the cinematic window.
    Send(Q2DGameFeature::CloseCinematicWindow::Create());
    EXPECT_FALSE(Showing("Cinematic"));

    Show(CloseUp);
    Show(Npc2);
    EXPECT_TRUE(Showing("CloseUp")) << "a close-up stays open under the next text";
    EXPECT_TRUE(Showing("NPC"));
    // The close button closes the current text; the close-up's own hook does the rest.
    const int32_t before = messages->GetCurrentId();
    PressCloseButton();
    EXPECT_FALSE(Showing("NPC"));
    EXPECT_EQ(messages->GetCurrentId(), before + 2);
}

TEST_F(MessageManagerTest, SceneClicksTakenOrPassedOn) {
    struct Case {
        const char* what;
        int text;
        bool onWindow;  // else far from every window
        bool done;      // the text has been up long enough
        bool clicked;   // else a hover
        bool taken;
        bool closed;
    };
    // Clicks outside close NPC, Hero, Hint and Cinematic texts, but only NPC and Hero take the
    // click. An NPC text that is not done ignores every click. A hover on a done NPC is taken
    // without closing. A click on a done Cinematic is taken without closing. A click on a hint is
    // taken and closes it without any wait.
    const Case cases[] = {
        {"NPC, click outside", Npc, false, true, true, true, true},
        {"Hero, click outside", Hero, false, true, true, true, true},
        {"Hint, click outside", Hint, false, false, true, false, true},
        {"Cinematic, click outside", Cinematic, false, true, true, false, true},
        {"NPC not done, click on it", Npc, true, false, true, false, false},
        {"NPC not done, click outside", Npc, false, false, true, false, false},
        {"NPC done, click on it", Npc, true, true, true, true, true},
        {"NPC done, hover on it", Npc, true, true, false, true, false},
        {"Cinematic done, click on it", Cinematic, true, true, true, true, false},
        {"Hint at once, click on it", Hint, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ASSERT_NE(Show(c.text), -1);
        const String category = messages->GetCurrentCategory();
        // Waits only for cases marked done; a hint is dismissable at once anyway.
        if (c.done) Wait();
        // Point (5, 5) is away from every window, since the layout puts the windows at 150 and
        // beyond.
        const float2 at = c.onWindow ? CentreOf(category.AsCharPtr()) : float2(5, 5);
        EXPECT_EQ(messages->HandleSceneClick(at, c.clicked), c.taken);
        // A text counts as closed when there is no current text id.
        EXPECT_EQ(!messages->GetCurrentTextId().IsValid(), c.closed);
        messages->OnDeactivate();
        messages = nullptr;
    }
}

TEST_F(MessageManagerTest, SpeakerMaskLeavesTheSpeakerUncovered) {
    Start();
    // Here the speaker rectangle is at x 300, y 200, size 100 x 150. The left quad is 300 wide,
    // the right quad starts at 300 + 100 = 400, and the bottom quad starts at 200 + 150 = 350.
    messages->PlaceMaskQuads(300, 200, 100, 150);
    const std::map<std::string, float4> expected = {{"left", float4(0, 0, 300, 667)},
                                                    {"right", float4(400, 0, 1024, 667)},
                                                    {"top", float4(300, 0, 100, 200)},
                                                    {"bottom", float4(300, 350, 100, 467)}};
    ASSERT_EQ(messages->GetMaskQuads().Size(), 4);
    for (const auto& [name, rect] : expected) {
        SCOPED_TRACE(name);
        // Quads are stored by name, and each is drawn on the mask's own layer.
        const RefPtr<Q2D::Q2DQuad>& quad = messages->GetMaskQuads().ValueAtIndex(messages->GetMaskQuads().FindIndex(name.c_str()));
        EXPECT_FLOAT_EQ(quad->position.x(), rect.x());
        EXPECT_FLOAT_EQ(quad->position.y(), rect.y());
        EXPECT_FLOAT_EQ(quad->size.x(), rect.z());
        EXPECT_FLOAT_EQ(quad->size.y(), rect.w());
        EXPECT_EQ(quad->layer, MessageManagerBase::MaskDrawOrder);
    }
}

TEST_F(MessageManagerTest, SavedTextFormAndBack) {
    SortedMap<String, Guid> levels;
    levels.Add("demo_study", G(2));
    levels.Add("demo_hall", G(1));
    levels.Add("menu_final", Guid());
    // A level whose Guid is not valid is left out. The rest are written in level-name order,
    // demo_hall before demo_study, each as level;guid;.
    const String saved = MessageManagerBase::BuildSavedState(levels);
    EXPECT_EQ(std::string(saved.AsCharPtr()),
              "demo_hall;" + std::string(G(1).AsString().AsCharPtr()) + ";demo_study;" + G(2).AsString().AsCharPtr() + ";");
    const SortedMap<String, Guid> back = MessageManagerBase::ParseSavedState(saved);
    ASSERT_EQ(back.Size(), 2);
    EXPECT_EQ(back.ValueAtIndex(back.FindIndex("demo_study")), G(2));

    struct Damaged {
        const char* text;
        int levels;
        bool validGuid;
    };
    const std::string g1 = G(1).AsString().AsCharPtr();
    // An empty string, a level without a Guid, or separators alone give no entries. A Guid that
    // does not parse still gives an entry with an invalid Guid. A trailing level without a Guid is
    // dropped, and the pair before it is kept.
    const Damaged damaged[] = {{"", 0, false},
                               {"demo_hall", 0, false},
                               {"demo_hall;not a guid;", 1, false},
                               {";;;", 0, false},
                               {"demo_hall;00000000-0000-4000-8000-000000000001;demo_study", 1, true}};
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.text);
        const SortedMap<String, Guid> parsed = MessageManagerBase::ParseSavedState(d.text);
        ASSERT_EQ(parsed.Size(), d.levels);
        if (d.levels > 0) {
            EXPECT_EQ(parsed.ValueAtIndex(0).IsValid(), d.validGuid);
        }
    }
}

TEST_F(MessageManagerTest, LevelTextComesBackOnLoad) {
    Start();
    Show(Npc);
    // Saving writes the level;guid; record to the global attributes and closes the window at once.
    messages->OnSave();
    ASSERT_TRUE(globals->HasAttr(Attr::CurrentShowingMessageId));
    EXPECT_EQ(std::string(globals->GetString(Attr::CurrentShowingMessageId).AsCharPtr()),
              "demo_hall;" + std::string(G(Npc).AsString().AsCharPtr()) + ";");
    EXPECT_FALSE(Showing("NPC")) << "the window closes at once on save";
    EXPECT_FALSE(messages->GetCurrentTextId().IsValid());

    // Loading shows the saved text only when the record's level matches the current level.
    messages->level = "demo_study";
    messages->OnLoad();
    EXPECT_FALSE(messages->GetCurrentTextId().IsValid()) << "another level shows nothing";
    messages->level = "demo_hall";
    messages->OnLoad();
    EXPECT_EQ(messages->GetCurrentTextId(), G(Npc));
    EXPECT_TRUE(Showing("NPC"));

    // A damaged saved text shows nothing and keeps the game going.
    globals->SetString(Attr::CurrentShowingMessageId, "demo_hall;garbage;demo_study");
    messages->OnLoad();
    EXPECT_FALSE(messages->GetCurrentTextId().IsValid());
}

TEST_F(MessageManagerTest, DuplicateTitleKeepsTheFirstWindowWithAWarning) {
    // Output is captured so the test can check that the warning names both the file and the title.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Start("<Layout>"
          "<Window xAlign=\"LeftSide\" yAlign=\"UpSide\" title=\"NPC\" texture=\"a.png\"><Canvas id=\"first\" position=\"150,150\" size=\"200,100\"/></Window>"
          "<Window xAlign=\"LeftSide\" yAlign=\"UpSide\" title=\"NPC\" texture=\"b.png\"><Canvas id=\"second\" position=\"600,150\" size=\"200,100\"/></Window>"
          "</Layout>");
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("windows.xml"), std::string::npos) << out;
    EXPECT_NE(out.find("NPC"), std::string::npos) << out;
    // Of the two windows titled NPC, only the first one read is kept.
    ASSERT_EQ(messages->GetWindows().Size(), 1);
    EXPECT_EQ(messages->GetWindow("NPC")->GetWindow()->GetCanvas()->GetId(), "first");
    EXPECT_EQ(Show(Npc), 0);
    // This layout has no Hero window, so the Hero text is refused.
    EXPECT_EQ(Show(Hero), -1) << "no Hero window in this file";
}

TEST_F(MessageManagerTest, MissingOrBrokenLayout) {
    // No file: no windows, every text refused, clicks pass.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Without Start, no windows.xml is written, although SetUp created its folder. The output
    // captured around activation is discarded.
    messages = RefPtr<Messages>(new Messages);
    messages->texts = {{Npc, {"NPC", "hello"}}};
    messages->OnActivate();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Show(Npc), -1);
    EXPECT_FALSE(messages->HandleSceneClick(float2(100, 100), true));
    // A frame and a deactivation still run when there are no windows.
    messages->OnFrame();
    messages->OnDeactivate();
    messages = nullptr;

    // Malformed XML is the layout reader's fatal error.
    EXPECT_DEATH(Start("<Layout><Window title=\"NPC\""), "windows.xml");
    // A window without its required attributes as well.
    EXPECT_DEATH(Start("<Layout><Window title=\"NPC\"><Canvas id=\"c\"/></Window></Layout>"),
                 "attribute 'xAlign' doesn't exist");
}

}  // namespace
