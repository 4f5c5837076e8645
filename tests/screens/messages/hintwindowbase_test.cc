// Hint and tutorial windows: dismissable at once, drawn above the hint button, faded in
// from transparent; a tutorial gives the scene the mouse back that a hero line took.
#include "screens/messages/hintwindowbase.h"

#include "tests/screens/messages/messagesworld.h"

namespace {

using namespace MessagesWorld;

// The message manager's fixture under a suite name of this file's own.
class HintWindowTest : public MessageManagerTest {};

TEST_F(HintWindowTest, HintIsDoneAtOnceAndFadesInAboveTheHintButton) {
    Start();
    Show(Hint);
    RefPtr<CoreUI::BaseTextWindow> hint = messages->GetWindow("Hint");
    EXPECT_TRUE(hint->IsDone());
    EXPECT_EQ(hint->GetWindow()->GetDrawBase(), HintWindowBase::HintDrawBase);
    EXPECT_EQ(hint->GetWindow()->GetCanvas()->FindChildById("temp_text")->GetDrawOrder(), HintWindowBase::HintTextOrder);
    const RefPtr<CoreUI::Canvas>& canvas = hint->GetWindow()->GetCanvas();
    ASSERT_TRUE(canvas->animator.IsValid());
    EXPECT_FLOAT_EQ(canvas->GetColor().w(), 0.0f) << "transparent when shown";
    for (int i = 0; i < 3; i++) {
        Tick(0.1);
        manager->Update();
    }
    EXPECT_FLOAT_EQ(canvas->GetColor().w(), 1.0f);
}

TEST_F(HintWindowTest, TutorialGivesTheSceneItsMouseBack) {
    Start();
    Show(Hero);
    EXPECT_TRUE(input->isBlocked);
    messages->CloseCurrentNow();
    input->isBlocked = true;  // as a hero window leaves it until a close
    Show(Tutorial);
    EXPECT_FALSE(input->isBlocked);
    EXPECT_TRUE(messages->GetWindow("Tutorial")->GetWindow()->GetCanvas()->animator.IsValid()) << "fading in";
}

}  // namespace
