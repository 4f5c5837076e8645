// The sliding hero window: its portrait by the category tag, the slide in from 200 pixels
// below with the interface input off until it rests, and the slide out that a second hide
// cuts short.
#include "screens/messages/herowindowbase.h"

#include "screens/messages/avatarherowindow.h"
#include "tests/screens/messages/messagesworld.h"

namespace {

using namespace MessagesWorld;

// Fixture for the Hero window's tests, with helpers that reach its portraits and its slide state
// and that step one frame.
class HeroWindowTest : public MessageManagerTest {
public:
    // Looks up a portrait by element id among the children of the Hero window's canvas, so
    // visibility and draw order can be read per case.
    RefPtr<CoreUI::Element> Avatar(const char* id) const {
        return messages->GetWindow("Hero")->GetWindow()->GetCanvas()->FindChildById(id);
    }
    // Casts the Hero window to HeroWindowBase so the tests can call HideText and IsSlidingOut on
    // it.
    RefPtr<HeroWindowBase> HeroWindow() const { return messages->GetWindow("Hero").Cast<HeroWindowBase>(); }
    // Advances the clock, then updates the UI manager, then the message manager. This is the same
    // order Wait uses, but with a step of the test's choosing.
    void Frame(double seconds) {
        Tick(seconds);
        manager->Update();
        messages->OnFrame();
    }
};

TEST_F(HeroWindowTest, PortraitFromTheCategoryTag) {
    struct Case {
        const char* tag;
        const char* shown;
    };
    // An unknown category and an empty tag both fall back to default_avatar. Other key=value pairs
    // may come before the category.
    const Case cases[] = {{"category=anna", "anna_avatar"},
                          {"category=default", "default_avatar"},
                          {"category=nobody", "default_avatar"},
                          {"mood=sad category=anna", "anna_avatar"},
                          {"", "default_avatar"}};
    Start();
    EXPECT_FALSE(Avatar("anna_avatar")->IsVisible()) << "portraits are hidden when the window is bound";
    EXPECT_FALSE(Avatar("default_avatar")->IsVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_NE(messages->ShowMessageAt(G(Hero), -1.0f, -1.0f, "", c.tag), -1);
        for (const char* id : {"anna_avatar", "default_avatar"}) {
            // In each case exactly one portrait is visible: the one named in shown.
            EXPECT_EQ(Avatar(id)->IsVisible(), std::string(id) == c.shown) << id;
        }
        EXPECT_EQ(Avatar(c.shown)->GetDrawOrder(), AvatarHeroWindow::AvatarDrawOrder);
        // Closes at once so that each case starts with no current text.
        messages->CloseCurrentNow();
    }
}

TEST_F(HeroWindowTest, SlideInBlocksInputUntilAtRest) {
    Start();
    const float2 place = messages->GetWindow("Hero")->GetLayoutPosition();
    Show(Hero);
    EXPECT_TRUE(input->isBlocked);
    // After 0.1 s the canvas is still more than 50 of its 200 starting pixels below its layout
    // place.
    Frame(0.1);
    EXPECT_FALSE(manager->IsInputEnabled()) << "interface buttons do not react during the slide";
    EXPECT_GT(messages->GetWindow("Hero")->GetWindow()->GetCanvas()->GetPosition().y(), place.y() + 50.0f)
        << "still well below its place";
    // Three frames of 0.5 s, 1.5 s in all, are long enough for the slide to come to rest.
    for (int i = 0; i < 3; i++) Frame(0.5);
    EXPECT_TRUE(manager->IsInputEnabled()) << "at rest the interface reacts again";
    EXPECT_TRUE(input->isBlocked) << "while the scene stays blocked";
    EXPECT_FLOAT_EQ(messages->GetWindow("Hero")->GetWindow()->GetCanvas()->GetPosition().y(), place.y());
}

TEST_F(HeroWindowTest, SecondHideDuringTheSlideHidesAtOnce) {
    Start();
    const float2 place = messages->GetWindow("Hero")->GetLayoutPosition();
    Show(Hero);
    // Lets the slide in end first, so that the hide below starts from rest.
    for (int i = 0; i < 3; i++) Frame(0.5);
    RefPtr<HeroWindowBase> hero = HeroWindow();
    hero->HideText();
    EXPECT_TRUE(hero->IsSlidingOut());
    EXPECT_FALSE(hero->GetWindow()->IsHidden()) << "shown until the slide ends";
    // The second hide ends the slide out at once: the window is hidden and the canvas is back at
    // its layout place.
    hero->HideText();
    EXPECT_FALSE(hero->IsSlidingOut());
    EXPECT_TRUE(hero->GetWindow()->IsHidden());
    EXPECT_FLOAT_EQ(hero->GetWindow()->GetCanvas()->GetPosition().y(), place.y());

    // A single hide ends with the slide.
    Show(Npc);
    Show(Hero);
    for (int i = 0; i < 3; i++) Frame(0.5);
    // A single close gives back the scene input at once, but the window stays shown until the next
    // 1.5 s of frames end the slide.
    messages->CloseCurrentMessage();
    EXPECT_FALSE(input->isBlocked) << "closing gives the scene its mouse back";
    EXPECT_FALSE(hero->GetWindow()->IsHidden());
    for (int i = 0; i < 3; i++) Frame(0.5);
    EXPECT_TRUE(hero->GetWindow()->IsHidden());
    EXPECT_FALSE(hero->IsSlidingOut());
}

}  // namespace
