// The view bases: the windows a view drives (titles and cursors, lookup by title), showing,
// hiding and blocking them together with the child views, the frame pass over shown
// children, events reaching the view, and tearing down windows that a container and its
// child share.
#include "screens/views/viewmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coreui/uievent.h"
#include "screens/views/viewcontainer.h"
#include "tests/screens/screensworld.h"

namespace ScreensTest {

// Counts its frames and the events of its windows.
class ProbeView : public ViewManager {
    VANTRIS_DECLARE_CLASS(ProbeView)
    void OnFrame() override {
        frames++;
        ViewManager::OnFrame();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Only UI events are counted; any other message is ignored.
        if (msg->CheckId(CoreUI::UIEvent::Id)) events++;
    }
    int frames = 0;
    int events = 0;
};

}  // namespace ScreensTest

// Registers ProbeView with the class system, which ProbeView::Create relies on.
VANTRIS_IMPLEMENT_CLASS(ScreensTest::ProbeView, "TSPV", ViewManager)

namespace {

using ScreensTest::ProbeView;

class ViewManagerTest : public ScreensTest::ScreensWorld {
protected:
    void SetUp() override {
        ScreensWorld::SetUp();
        // Three windows: only "main" has an element, "a", which the event test sends from;
        // "shared" is the one that a container and its child both hold.
        WriteWindows("screen.xml", {{"main", "<Label id=\"a\" position=\"0,0\" size=\"10,10\"/>"},
                                    {"side", ""},
                                    {"shared", ""}});
    }
    // Sets the layout before activation loads it; the caller deactivates the screen to detach its
    // windows.
    RefPtr<ViewContainer> LoadScreen() {
        RefPtr<ViewContainer> screen = ViewContainer::Create();
        screen->SetLayoutFile("screen.xml");
        screen->OnActivate();
        return screen;
    }
    // A bare window with only a title, never attached to the UI manager.
    static RefPtr<CoreUI::Window> Titled(const char* title) {
        RefPtr<CoreUI::Window> window = CoreUI::Window::Create();
        window->SetTitle(title);
        return window;
    }
};

TEST_F(ViewManagerTest, WindowTitlesAndWindowsAreTakenInOrder) {
    RefPtr<ViewManager> view = ViewManager::Create();
    // With no titles added, NextWindowName gives an empty string.
    EXPECT_EQ(view->NextWindowName(), "") << "no titles";

    view->AddWindowName("menu");
    view->AddWindowName("exit");
    RefPtr<ViewManager> named = ViewManager::Create();
    named->AddWindowName("menu");
    named->AddWindowName("exit");
    EXPECT_EQ(named->NextWindowName(), "menu");
    EXPECT_EQ(named->NextWindowName(), "exit");
    // Titles come out in the order they were added; once they are used up the answer stays empty.
    EXPECT_EQ(named->NextWindowName(), "");
    EXPECT_EQ(named->NextWindowName(), "") << "stays empty";

    RefPtr<CoreUI::Window> first = Titled("first");
    RefPtr<CoreUI::Window> second = Titled("second");
    view->AddWindow(first);
    view->AddWindow(second);
    // Windows come out in the order they were added, and past the end the last one is returned
    // again.
    EXPECT_EQ(view->NextWindow(), first);
    EXPECT_EQ(view->NextWindow(), second);
    EXPECT_EQ(view->NextWindow(), second) << "the last one again";
    view->OnDeactivate();
}

TEST_F(ViewManagerTest, FindWindowPrefersTheContainersOwnWindowsThenAsksTheChildren) {
    RefPtr<ViewContainer> screen = LoadScreen();
    ASSERT_EQ(screen->GetOwnWindows().Size(), 3);
    RefPtr<ViewManager> child = ViewManager::Create();
    RefPtr<CoreUI::Window> childMain = Titled("main");
    RefPtr<CoreUI::Window> onlyChild = Titled("child_only");
    child->AddWindow(childMain);
    child->AddWindow(onlyChild);
    screen->AddChildView(child);

    // The child also holds a "main", but the container's own window is found first; only titles
    // the container lacks are asked of the children.
    EXPECT_EQ(screen->FindWindow("main"), screen->GetOwnWindows()[0]) << "own window first";
    EXPECT_EQ(screen->FindWindow("child_only"), onlyChild);
    EXPECT_FALSE(screen->FindWindow("Main").IsValid()) << "titles are case-sensitive";
    EXPECT_FALSE(screen->FindWindow("none").IsValid());
    screen->OnDeactivate();
}

TEST_F(ViewManagerTest, ShowHideAndInputReachTheWindowsAndTheChildren) {
    RefPtr<ViewManager> view = ViewManager::Create();
    RefPtr<ViewManager> child = ViewManager::Create();
    RefPtr<ViewContainer> screen = LoadScreen();
    // A plain ViewManager borrows the loaded windows; the screen still owns them and is
    // deactivated last.
    view->AddWindow(screen->FindWindow("main"));
    child->AddWindow(screen->FindWindow("side"));
    view->AddChildView(child);

    view->Show();
    EXPECT_TRUE(view->IsShown());
    EXPECT_TRUE(child->IsShown());
    EXPECT_FALSE(screen->FindWindow("main")->IsHidden());
    EXPECT_FALSE(screen->FindWindow("side")->IsHidden());

    // DisableInput blocks the view's windows and its child's windows without hiding them.
    view->DisableInput();
    EXPECT_TRUE(screen->FindWindow("main")->IsInputBlocked());
    EXPECT_TRUE(screen->FindWindow("side")->IsInputBlocked()) << "the child's window too";
    EXPECT_TRUE(view->IsShown()) << "shown and blocked are independent";
    view->EnableInput();
    EXPECT_FALSE(screen->FindWindow("main")->IsInputBlocked());
    EXPECT_FALSE(screen->FindWindow("side")->IsInputBlocked());

    view->Hide();
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(child->IsShown());
    EXPECT_TRUE(screen->FindWindow("main")->IsHidden());
    EXPECT_TRUE(screen->FindWindow("side")->IsHidden());
    view->OnDeactivate();
    screen->OnDeactivate();
}

TEST_F(ViewManagerTest, AContainerShowsItsOwnWindowsOnly) {
    RefPtr<ViewContainer> screen = LoadScreen();
    RefPtr<ViewContainer> other = ViewContainer::Create();
    other->SetLayoutFile("screen.xml");
    other->OnActivate();
    RefPtr<ViewManager> child = ViewManager::Create();
    // The child's window belongs to another container, so it is not one of the screen's own
    // windows.
    child->AddWindow(other->FindWindow("main"));
    screen->AddChildView(child);
    // Both are hidden first, so Show's effect starts from a known state.
    screen->Hide();
    other->Hide();

    screen->Show();
    EXPECT_TRUE(screen->IsShown());
    for (const RefPtr<CoreUI::Window>& window : screen->GetOwnWindows()) EXPECT_FALSE(window->IsHidden());
    EXPECT_TRUE(other->FindWindow("main")->IsHidden()) << "a child's window that is not an own window";
    // Showing a container leaves its child views hidden.
    EXPECT_FALSE(child->IsShown());
    screen->OnDeactivate();
    other->OnDeactivate();
}

TEST_F(ViewManagerTest, TheFramePassSkipsHiddenChildren) {
    RefPtr<ViewManager> view = ViewManager::Create();
    RefPtr<ProbeView> shown = ProbeView::Create();
    RefPtr<ProbeView> hidden = ProbeView::Create();
    view->AddChildView(shown.Cast<ViewManager>());
    view->AddChildView(hidden.Cast<ViewManager>());
    // Show shows both children; hiding one afterwards keeps it out of the two passes.
    view->Show();
    hidden->Hide();
    view->OnFrame();
    view->OnFrame();
    EXPECT_EQ(shown->frames, 2);
    EXPECT_EQ(hidden->frames, 0);
}

TEST_F(ViewManagerTest, AChildGetsItsWindowsByTitleAndTheirEvents) {
    RefPtr<ViewContainer> screen = LoadScreen();
    RefPtr<ProbeView> child = ProbeView::Create();
    child->AddWindowName("main");
    child->AddWindowName("missing");
    child->AddWindowName("side");
    // AttachChildView looks up each title in the container, skips one that matches no window and
    // keeps the order of the rest, then activates the child.
    screen->AttachChildView(child.Cast<ViewManager>());

    ASSERT_EQ(child->GetWindows().Size(), 2) << "the missing title is skipped";
    EXPECT_EQ(child->GetWindows()[0], screen->FindWindow("main"));
    EXPECT_EQ(child->GetWindows()[1], screen->FindWindow("side"));
    EXPECT_TRUE(child->IsActive());

    RefPtr<CoreUI::Element> element = screen->FindWindow("main")->GetCanvas()->FindChildById("a");
    ASSERT_TRUE(element.IsValid());
    RefPtr<CoreUI::UIEvent> event = CoreUI::UIEvent::Create();
    // An event from an element of "main" is dispatched to the child that holds that window.
    event->SetSender(element);
    screen->FindWindow("main")->SendEvent(event);
    EXPECT_EQ(child->events, 1);
    screen->OnDeactivate();
}

TEST_F(ViewManagerTest, DeactivationDetachesEveryWindowOnceAndLetsTheViewGo) {
    RefPtr<ViewContainer> screen = LoadScreen();
    RefPtr<ProbeView> child = ProbeView::Create();
    child->AddWindowName("shared");
    screen->AttachChildView(child.Cast<ViewManager>());
    RefPtr<CoreUI::Window> shared = screen->FindWindow("shared");
    // The window both hold is attached once, so there are three attached windows, not four.
    ASSERT_EQ(ui->GetAttachedWindows().Size(), 3);

    // Deactivation detaches all windows, empties the container's and the child's lists, and drops
    // the view from each window's dispatcher.
    screen->OnDeactivate();
    EXPECT_EQ(ui->GetAttachedWindows().Size(), 0);
    EXPECT_TRUE(screen->GetOwnWindows().IsEmpty());
    EXPECT_TRUE(screen->GetChildViews().IsEmpty());
    EXPECT_TRUE(child->GetWindows().IsEmpty());
    EXPECT_FALSE(shared->GetDispatcher().IsValid()) << "the window no longer holds the view";
    EXPECT_FALSE(screen->IsActive());
}

}  // namespace
