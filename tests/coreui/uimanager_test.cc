// The UI manager: render ids, the input road from the mouse to the element under it and
// its UIEvents, which window takes the mouse, the carried item, the loading screen, the
// scene's view of the windows and the feature unit's frame.
#include "coreui/uimanager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "coreui/render/messages/itemtaken.h"
#include "coreui/uifeatureunit.h"
#include "render/coreaudio/soundmanager.h"
#include "scene2d/scenepartners.h"
#include "scene2d/widgetpartner.h"
#include "script/actions/inputmute.h"
#include "script/partners.h"
#include "tests/coreui/uifixture.h"

using namespace CoreUI;
using UITest::UIFixture;

namespace {

// A draggable element that notes the end of its drag, like an inventory item.
class Carryable : public Element {
public:
    int drags = 0;
    Guid guid;
    Carryable() { draggable = true; }
    void EndDrag() override { drags++; }
    Guid GetItemGuid() const override { return guid; }
};

// Notes every message that reaches the manager's dispatcher by class name.
class NameLog : public Messaging::Port {
public:
    std::vector<std::string> names;
    void RegisterAcceptedMessages() override {
        RegisterMessage(ItemTaken::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        names.push_back(msg->GetTypeRecord()->GetName().AsCharPtr());
    }
};

// Notes the messages the sound manager receives.
class ListeningSound : public SoundManager {
public:
    std::vector<std::string> heard;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        heard.push_back(msg->GetTypeRecord()->GetName().AsCharPtr());
    }
};

class UIManagerTest : public UIFixture {
protected:
    /// An attached window with a dispatcher whose events go to `log`.
    RefPtr<Window> ListeningWindow(const char* title, UITest::EventLog* log) {
        RefPtr<Window> w = MakeWindow(title);
        RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
        log->RegisterAcceptedMessages();
        dispatcher->AttachPort(RefPtr<Messaging::Port>(log));
        w->SetDispatcher(dispatcher);
        w->Attach();
        return w;
    }
    /// "sender:type[/button] " per event, leave events left out when asked.
    static std::string Types(const UITest::EventLog& log, bool withLeaves = true) {
        std::string out;
        for (const auto& e : log.events) {
            if (!withLeaves && e.type == UIEvent::MouseLeave) continue;
            out += std::string(e.sender.AsCharPtr()) + ":" + std::to_string(e.type);
            if (e.button != UIEvent::NoButton) out += "/" + std::to_string(e.button);
            out += " ";
        }
        return out;
    }
};

TEST_F(UIManagerTest, RenderIdsAreReusedLastFreedFirst) {
    EXPECT_EQ(manager->AcquireElementId(), 0);
    EXPECT_EQ(manager->AcquireElementId(), 1);
    EXPECT_EQ(manager->AcquireElementId(), 2);
    manager->ReleaseElementId(1);
    manager->ReleaseElementId(0);
    EXPECT_EQ(manager->AcquireElementId(), 0);
    EXPECT_EQ(manager->AcquireElementId(), 1);
    EXPECT_EQ(manager->AcquireElementId(), 3);
}

TEST_F(UIManagerTest, HoverPressReleaseAndLeaveSequences) {
    RefPtr<UITest::EventLog> log(new UITest::EventLog);
    RefPtr<Window> w = ListeningWindow("w", log.Get());
    w->GetCanvas()->AddChild(MakeElement("a", 100, 100, 50, 50));
    w->GetCanvas()->AddChild(MakeElement("b", 300, 100, 50, 50));

    const struct {
        float x, y;
        bool down, up;
        const char* events;
    } frames[] = {
        {100, 100, false, false, "a:7 a:9 "},            // hover: over, then hover
        {100, 100, true, false, "a:7 a:9 a:11/0 "},      // press
        {100, 100, false, true, "a:7 a:9 a:12/0 "},      // release
        {300, 100, false, false, "a:8 b:7 b:9 "},        // to b: a leaves first
        {600, 100, false, false, ""},                    // beside them: no window takes it
        {100, 100, false, false, "b:8 a:7 a:9 "},        // b leaves when a takes over
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y);
        log->events.clear();
        Mouse(f.x, f.y, f.down, f.up);
        EXPECT_EQ(Types(*log), f.events);
    }
    // Elements under the mouse are hovered until the next render.
    EXPECT_TRUE(w->GetCanvas()->GetChild(0)->IsHovered());
    manager->Render();
    EXPECT_FALSE(w->GetCanvas()->GetChild(0)->IsHovered());
}

TEST_F(UIManagerTest, TheTopWindowTakesTheMouseUnlessBlocked) {
    RefPtr<UITest::EventLog> lowLog(new UITest::EventLog), highLog(new UITest::EventLog);
    RefPtr<Window> low = ListeningWindow("low", lowLog.Get());
    RefPtr<Window> high = ListeningWindow("high", highLog.Get());
    low->GetCanvas()->AddChild(MakeElement("under", 200, 200, 100, 100));
    low->GetCanvas()->AddChild(MakeElement("beside", 500, 200, 50, 50));
    high->GetCanvas()->AddChild(MakeElement("over", 220, 220, 100, 100));

    const struct {
        float x, y;
        bool blocked;
        const char* window;  // TopWindowAt, "" for none
        const char* lowEvents;
        const char* highEvents;
    } cases[] = {
        {220, 220, false, "high", "", "over:7 over:9 over:11/0 "},
        {160, 160, false, "low", "under:7 under:9 under:11/0 ", ""},  // only the low one there
        {500, 200, false, "low", "beside:7 beside:9 beside:11/0 ", ""},
        {220, 220, true, "high", "", ""},  // a blocked top window blocks the lower one too
        {900, 700, false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " blocked " << c.blocked);
        high->SetInputBlocked(c.blocked);
        lowLog->events.clear();
        highLog->events.clear();
        Mouse(c.x, c.y, true);
        RefPtr<Window> top = manager->TopWindowAt();
        EXPECT_STREQ(top.IsValid() ? top->GetTitle().AsCharPtr() : "", c.window);
        // Leave events of the previous frame's element are not what this table checks.
        EXPECT_EQ(Types(*lowLog, false), c.lowEvents);
        EXPECT_EQ(Types(*highLog, false), c.highEvents);
    }
    // A window drawn above the others takes the mouse though attached before them, as the
    // options do over a message window of the level.
    high->SetInputBlocked(false);
    low->SetDrawBase(high->GetDrawBase() + 100);
    lowLog->events.clear();
    highLog->events.clear();
    Mouse(220, 220, true);
    EXPECT_EQ(manager->TopWindowAt(), low);
    EXPECT_EQ(Types(*lowLog, false), "under:7 under:9 under:11/0 ");
    EXPECT_TRUE(highLog->events.empty());

    // Disabled input routes nothing.
    high->SetInputBlocked(false);
    manager->SetInputEnabled(false);
    highLog->events.clear();
    Mouse(220, 220, true);
    EXPECT_TRUE(highLog->events.empty());
}

TEST_F(UIManagerTest, TheRoutedElementHoldsUntilAnythingHitTestsReadChanges) {
    RefPtr<UITest::EventLog> log(new UITest::EventLog), otherLog(new UITest::EventLog);
    RefPtr<Window> w = ListeningWindow("w", log.Get());
    RefPtr<Window> other = ListeningWindow("other", otherLog.Get());
    RefPtr<Element> e = MakeElement("e", 100, 100, 40, 40);
    w->GetCanvas()->AddChild(e);
    RefPtr<Element> cover = MakeElement("cover", 600, 600, 40, 40);
    other->GetCanvas()->AddChild(cover);
    RefPtr<Window> unattached = MakeWindow("unattached");
    const float2 at(100.0f / 1024.0f, 100.0f / 768.0f);
    const float2 nowhere(400.0f / 1024.0f, 400.0f / 768.0f);
    Element* found = nullptr;

    Mouse(100, 100);
    ASSERT_TRUE(manager->RoutedElementAt(w.Get(), at, found));
    EXPECT_EQ(found, e.Get());
    EXPECT_FALSE(manager->RoutedElementAt(w.Get(), nowhere, found));        // another point
    EXPECT_FALSE(manager->RoutedElementAt(other.Get(), at, found));         // not the window on top

    // Over no window: every attached window answers nothing there, others test themselves.
    Mouse(400, 400);
    ASSERT_TRUE(manager->RoutedElementAt(w.Get(), nowhere, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(manager->RoutedElementAt(unattached.Get(), nowhere, found));

    // Whatever changes what a hit test reads ends the answer until the next routing.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"moved", [&] { e->SetPosition(float2(400, 400)); }},
        {"hidden", [&] { e->SetVisible(false); }},
        {"shown", [&] { e->SetVisible(true); }},
        {"hidden untold, then told",
         [&] {
             e->SetVisibleUntold(false);
             w->GetCanvas()->TakeMovedArea(e->GetRect());
         }},
        {"shown untold, then told",
         [&] {
             e->SetVisibleUntold(true);
             w->GetCanvas()->TakeMovedArea(e->GetRect());
         }},
        {"ignoring input", [&] { e->SetIgnoreInput(true); }},
        {"taking input", [&] { e->SetIgnoreInput(false); }},
        {"added", [&] { w->GetCanvas()->AddChild(MakeElement("new", 700, 700, 10, 10)); }},
        {"removed", [&] { w->GetCanvas()->RemoveChild(w->GetCanvas()->GetChildren().Back()); }},
        {"window hidden", [&] { other->Hide(); }},
        {"window shown", [&] { other->Show(); }},
        {"window drawn higher", [&] { other->SetDrawBase(other->GetDrawBase() + 1); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        Mouse(400, 400);
        ASSERT_TRUE(manager->RoutedElementAt(w.Get(), nowhere, found));
        c.apply();
        EXPECT_FALSE(manager->RoutedElementAt(w.Get(), nowhere, found));
    }
    Mouse(400, 400);
    ASSERT_TRUE(manager->RoutedElementAt(w.Get(), nowhere, found));
    EXPECT_EQ(found, e.Get());  // moved there by the first change

    // A blocked window routes nothing, so its element is not known.
    w->SetInputBlocked(true);
    Mouse(400, 400);
    EXPECT_FALSE(manager->RoutedElementAt(w.Get(), nowhere, found));
}

// Counts the hit tests it answers (the same answers as any element).
class CountingElement : public Element {
public:
    int tests = 0;
    bool HitTest(const float2& point) override {
        tests++;
        return Element::HitTest(point);
    }
};

TEST_F(UIManagerTest, AStillMouseOverAStillInterfaceIsNotHitTestedAgain) {
    RefPtr<UITest::EventLog> log(new UITest::EventLog);
    RefPtr<Window> w = ListeningWindow("w", log.Get());
    RefPtr<CountingElement> e(new CountingElement);
    e->SetId("e");
    e->SetSize(float2(40, 40));
    e->SetPosition(float2(100, 100));
    w->GetCanvas()->AddChild(e.Cast<Element>());
    RefPtr<Window> other = ListeningWindow("other", log.Get());

    // The hovered element hears of the mouse every frame, tested or not.
    Mouse(100, 100);
    const int tested = e->tests;
    EXPECT_GT(tested, 0);
    log->events.clear();
    Mouse(100, 100);
    EXPECT_EQ(e->tests, tested);
    EXPECT_EQ(Types(*log), "e:7 e:9 ");

    // Every change a hit test reads, or a moved mouse, routes afresh; the mouse stays put
    // unless the step says otherwise.
    const struct {
        const char* change;
        std::function<void()> apply;
        float x, y;
        const char* events;
    } steps[] = {
        {"moved away", [&] { e->SetPosition(float2(300, 300)); }, 100, 100, ""},  // over no window: no event
        {"nothing", [] {}, 100, 100, ""},
        {"moved back", [&] { e->SetPosition(float2(100, 100)); }, 100, 100, "e:7 e:9 "},
        {"moved onto the same place", [&] { e->SetPosition(float2(100, 100)); }, 100, 100, "e:7 e:9 "},
        {"hidden", [&] { e->SetVisible(false); }, 100, 100, ""},
        {"shown", [&] { e->SetVisible(true); }, 100, 100, "e:7 e:9 "},
        {"window hidden", [&] { w->Hide(); }, 100, 100, ""},
        {"window shown", [&] { w->Show(); }, 100, 100, "e:7 e:9 "},
        {"covered by a window drawn higher",
         [&] { other->GetCanvas()->AddChild(MakeElement("cover", 100, 100, 60, 60)); }, 100, 100, "e:8 cover:7 cover:9 "},
        {"uncovered", [&] { other->GetCanvas()->RemoveChild(other->GetCanvas()->GetChildren().Back()); }, 100, 100,
         "e:7 e:9 "},
        {"input blocked", [&] { w->SetInputBlocked(true); }, 100, 100, ""},
        {"input taken again", [&] { w->SetInputBlocked(false); }, 100, 100, "e:7 e:9 "},
        {"mouse moved off", [] {}, 500, 500, ""},
        {"mouse moved back", [] {}, 100, 100, "e:7 e:9 "},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        s.apply();
        log->events.clear();
        Mouse(s.x, s.y);
        EXPECT_EQ(Types(*log), s.events);
    }
    // A change that moves nothing does not count as one.
    const int before = e->tests;
    e->SetPosition(float2(100, 100));
    Mouse(100, 100);
    EXPECT_EQ(e->tests, before);
}

TEST_F(UIManagerTest, ElementsPostOnlyTheEventTypesTheDispatcherTakes) {
    RefPtr<UITest::EventLog> log(new UITest::EventLog);
    RefPtr<Window> w = ListeningWindow("w", log.Get());
    w->GetCanvas()->AddChild(MakeElement("a", 100, 100, 50, 50));
    w->GetCanvas()->AddChild(MakeElement("b", 300, 100, 50, 50));
    // Presses and releases only: hovering, entering and leaving post nothing.
    w->SetDispatcher(w->GetDispatcher(), UIEvent::TypeBit(UIEvent::ButtonDown) | UIEvent::TypeBit(UIEvent::ButtonUp));
    Mouse(100, 100);
    Mouse(100, 100, true);
    Mouse(100, 100, false, true);
    Mouse(300, 100);
    EXPECT_EQ(Types(*log), "a:11/0 a:12/0 ");
    // A new dispatcher takes every type unless told otherwise.
    w->SetDispatcher(w->GetDispatcher());
    Mouse(100, 100);
    EXPECT_EQ(Types(*log), "a:11/0 a:12/0 b:8 a:7 a:9 ");
    EXPECT_EQ(UIEvent::TypeBit(-1), 0u);
    EXPECT_EQ(UIEvent::TypeBit(32), 0u);
}

// Keeps every UIEvent it receives.
class KeepingLog : public Messaging::Port {
public:
    std::vector<RefPtr<UIEvent>> kept;
    void RegisterAcceptedMessages() override {
        RegisterMessage(UIEvent::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override { kept.push_back(msg.Cast<UIEvent>()); }
};

TEST_F(UIManagerTest, AnEventAReceiverKeptIsNeverSentAgain) {
    // Hovering sends events every frame from one event object while nobody keeps it.
    RefPtr<UITest::EventLog> log(new UITest::EventLog);
    RefPtr<Window> w = ListeningWindow("w", log.Get());
    RefPtr<KeepingLog> keeper(new KeepingLog);
    keeper->RegisterAcceptedMessages();
    w->GetDispatcher()->AttachPort(keeper.Cast<Messaging::Port>());
    RefPtr<Element> a = MakeElement("a", 100, 100, 40, 40);
    RefPtr<Element> b = MakeElement("b", 300, 100, 40, 40);
    w->GetCanvas()->AddChild(a);
    w->GetCanvas()->AddChild(b);
    Mouse(100, 100, true);
    Mouse(300, 100);
    ASSERT_EQ(keeper->kept.size(), 6u);  // a: over, hover, down; a: leave; b: over, hover
    const std::vector<std::pair<const char*, int32_t>> expected = {
        {"a", UIEvent::MouseOver}, {"a", UIEvent::MouseHover}, {"a", UIEvent::ButtonDown},
        {"a", UIEvent::MouseLeave}, {"b", UIEvent::MouseOver}, {"b", UIEvent::MouseHover}};
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(keeper->kept[i]->GetSender().IsValid());
        EXPECT_STREQ(keeper->kept[i]->GetSender()->GetId().AsCharPtr(), expected[i].first);
        EXPECT_EQ(keeper->kept[i]->GetType(), expected[i].second);
    }
    EXPECT_EQ(Types(*log), "a:7 a:9 a:11/0 a:8 b:7 b:9 ");
}

// Makes the sender post its leave event from inside the first mouse-over it hears of.
class RepostingPort : public Messaging::Port {
public:
    bool reposted = false;
    void RegisterAcceptedMessages() override {
        RegisterMessage(UIEvent::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        const auto& event = static_cast<const UIEvent&>(*msg);
        if (reposted || event.GetType() != UIEvent::MouseOver) return;
        reposted = true;
        event.GetSender()->OnMouseLeave();
    }
};

TEST_F(UIManagerTest, AnEventPostedByAReceiverLeavesTheOneInFlightAsItWas) {
    // The reposting port hears first; the log after it gets the nested leave, then the
    // mouse-over it interrupted, still a mouse-over from the same sender.
    RefPtr<Window> w = MakeWindow("w");
    RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
    RefPtr<RepostingPort> reposter(new RepostingPort);
    reposter->RegisterAcceptedMessages();
    dispatcher->AttachPort(reposter.Cast<Messaging::Port>());
    RefPtr<UITest::EventLog> log(new UITest::EventLog);
    log->RegisterAcceptedMessages();
    dispatcher->AttachPort(log.Cast<Messaging::Port>());
    w->SetDispatcher(dispatcher);
    w->Attach();
    w->GetCanvas()->AddChild(MakeElement("a", 100, 100, 40, 40));
    Mouse(100, 100);
    EXPECT_TRUE(reposter->reposted);
    EXPECT_EQ(Types(*log), "a:8 a:7 a:9 ");
    // The element's own event serves again afterwards.
    log->events.clear();
    Mouse(100, 100);
    EXPECT_EQ(Types(*log), "a:7 a:9 ");
}

TEST_F(UIManagerTest, CarriedItemsFitInto55PixelsAndReturnToTheirSize) {
    const struct {
        float w, h, carriedW, carriedH;
    } cases[] = {
        {110, 55, 55, 27.5f},
        {40, 110, 20, 55},
        {30, 30, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        RefPtr<Carryable> item(new Carryable);
        item->SetPosition(float2(100, 100));
        item->SetSize(float2(c.w, c.h));
        manager->SetCursorItem(item.Cast<Element>());
        EXPECT_NEAR(item->GetSize().x(), c.carriedW, 1e-3f);
        EXPECT_NEAR(item->GetSize().y(), c.carriedH, 1e-3f);
        EXPECT_FALSE(item->IsDraggable());
        manager->ClearCursorItem();
        EXPECT_NEAR(item->GetSize().x(), c.w, 1e-3f);
        EXPECT_NEAR(item->GetSize().y(), c.h, 1e-3f);
        EXPECT_EQ(item->drags, 1);
        EXPECT_EQ(item->drawOrder, -1);
        EXPECT_FALSE(manager->GetCursorItem().IsValid());
    }
}

TEST_F(UIManagerTest, LeftPressPicksDraggableElementsUpAndReleasesTheCarriedOne) {
    RefPtr<ListeningSound> sound(new ListeningSound);
    RefPtr<NameLog> names(new NameLog);
    names->RegisterAcceptedMessages();
    manager->GetDispatcher()->AttachPort(names.Cast<Messaging::Port>());
    RefPtr<Element> cursor = MakeElement("cursor", 0, 0, 32, 32);
    cursor->drawOrder = UIManager::CursorDrawOrder;
    manager->SetCursorElement(cursor);

    RefPtr<Window> w = MakeWindow("bar");
    RefPtr<Carryable> item(new Carryable);
    item->SetId("item");
    item->SetPosition(float2(100, 100));
    item->SetSize(float2(50, 50));
    w->GetCanvas()->AddChild(item.Cast<Element>());
    w->GetCanvas()->AddChild(MakeElement("plain", 300, 100, 50, 50));
    w->Attach();

    Mouse(100, 100, true);
    EXPECT_EQ(manager->GetCursorItem(), item.Cast<Element>());
    ASSERT_EQ(names->names.size(), 1u);
    EXPECT_EQ(names->names[0], "CoreUI::ItemTaken");
    // The sound manager hears it (it plays the pick-up sound).
    EXPECT_EQ(sound->heard, std::vector<std::string>{"CoreUI::ItemTaken"});
    EXPECT_EQ(item->drawOrder, UIManager::CursorDrawOrder + 10);

    // A press on the carried item itself does not pick it up again: it is let go.
    Mouse(100, 100, true);
    EXPECT_FALSE(manager->GetCursorItem().IsValid());
    EXPECT_EQ(item->drags, 1);
    EXPECT_EQ(names->names.size(), 1u);

    // A press on a plain element lets a carried item go.
    item->draggable = true;
    Mouse(100, 100, true);
    ASSERT_TRUE(manager->GetCursorItem().IsValid());
    Mouse(300, 100, true);
    EXPECT_FALSE(manager->GetCursorItem().IsValid());
    EXPECT_EQ(item->drags, 2);

    // The carried item follows the mouse when asked.
    item->draggable = true;
    Mouse(100, 100, true);
    Mouse(400, 300);
    manager->MoveCursorItemToMouse();
    EXPECT_FLOAT_EQ(item->GetPosition().x(), 440);
    EXPECT_FLOAT_EQ(item->GetPosition().y(), 340);
}

TEST_F(UIManagerTest, TheSceneAsksWhichWindowTakesTheMouse) {
    Q2D::ScenePartners* partners = Q2D::ScenePartners::Get();
    EXPECT_EQ(partners->WindowAt(0.5f, 0.5f), Q2D::ScenePartners::NoWindow);

    RefPtr<Window> w = MakeWindow("w");
    RefPtr<Carryable> item(new Carryable);
    item->guid = Guid::FromString("a1b2c3d4-0000-0000-0000-000000000001");
    item->SetPosition(float2(512, 384));
    item->SetSize(float2(100, 100));
    RefPtr<Element> back = MakeElement("back", 512, 384, 400, 400);
    back->SetIgnoreInput(true);
    w->GetCanvas()->AddChild(back);
    w->GetCanvas()->AddChild(item.Cast<Element>());
    w->GetCanvas()->AddChild(MakeElement("side", 800, 384, 40, 40));
    w->Attach();
    EXPECT_EQ(partners->WindowAt(0.5f, 0.5f), Q2D::ScenePartners::WindowTakesMouse);
    EXPECT_EQ(partners->WindowAt(0.0f, 0.0f), Q2D::ScenePartners::NoWindow);

    manager->SetCursorItem(item.Cast<Element>());
    EXPECT_TRUE(partners->HasCursorItem());
    EXPECT_EQ(partners->CursorItemGuid(), item->guid);
    // The carried item lets the mouse through to the scene.
    EXPECT_EQ(partners->WindowAt(0.5f, 0.5f), Q2D::ScenePartners::WindowLetsThrough);
    partners->ClearCursorItem();
    EXPECT_FALSE(partners->HasCursorItem());
    EXPECT_EQ(item->drags, 1);

    // A canvas that ignores input lets it through too.
    w->GetCanvas()->SetIgnoreInput(true);
    EXPECT_EQ(partners->WindowAt(800.0f / 1024, 0.5f), Q2D::ScenePartners::WindowLetsThrough);

    manager->Close();
    EXPECT_EQ(Q2D::WidgetPartner::Get(), nullptr);
    manager->Open();
}

// The scripts reach the open manager by the name "UIManager": the global input mute
// switches the interface's mouse off and on again; a closed manager is not found.
TEST_F(UIManagerTest, TheGlobalInputMuteReachesTheOpenManager) {
    RefPtr<Actions::InputMute> mute = Actions::InputMute::Create();
    mute->global = true;
    mute->state = true;
    mute->Execute();
    EXPECT_FALSE(manager->IsInputEnabled());
    mute->state = false;
    mute->Execute();
    EXPECT_TRUE(manager->IsInputEnabled());
    auto* found = Script::Partners::FindAs<Script::WidgetPartner>(UIManager::PartnerName);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetWidgetDispatcher(), manager->GetDispatcher().Get());

    manager->Close();
    EXPECT_EQ(Script::Partners::FindAs<Script::WidgetPartner>(UIManager::PartnerName), nullptr);
    manager->Open();
}

TEST_F(UIManagerTest, LoadingScreenDrawsAtOnceAndEndsOnTime) {
    RefPtr<Window> loading = MakeWindow("loading");
    RefPtr<Element> picture = MakeElement("picture", 512, 384, 200, 100);
    loading->GetCanvas()->AddChild(picture);
    manager->AddLoadScreenWindow(loading);
    EXPECT_EQ(loading->GetDrawBase(), 30000000);

    testing::internal::CaptureStdout();
    manager->ShowLoadScreen();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("UIManager::ShowLoadScreen() called"), std::string::npos);
    EXPECT_TRUE(manager->IsLoadScreenShown());
    // Drawn in the same call; not attached before, so Show attached it with a window base.
    const CoreUI::UIRenderData* r = Record(picture->GetRenderId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(loading->GetDrawBase(), 1000100);

    manager->SetTime(10.0);
    manager->HideLoadScreenAfter(0.5);
    manager->SetTime(10.4);
    manager->Update();
    EXPECT_TRUE(manager->IsLoadScreenShown());
    manager->SetTime(10.6);
    manager->Update();
    EXPECT_FALSE(manager->IsLoadScreenShown());
    EXPECT_TRUE(loading->IsHidden());
}

TEST_F(UIManagerTest, PauseWindowsShowWithTheRenderersPause) {
    RefPtr<Window> pause = MakeWindow("pause");
    pause->GetCanvas()->AddChild(MakeElement("p", 512, 384, 20, 20));
    manager->AddPauseWindow(pause);
    EXPECT_EQ(pause->GetDrawBase(), 30000000);
    manager->ShowPauseWindows();
    ASSERT_EQ(renderer->Sent<SetPause>().size(), 1u);
    EXPECT_TRUE(renderer->Sent<SetPause>()[0]->paused);
    manager->HidePauseWindows();
    ASSERT_EQ(renderer->Sent<SetPause>().size(), 2u);
    EXPECT_FALSE(renderer->Sent<SetPause>()[1]->paused);
}

TEST_F(UIManagerTest, CloseDetachesEveryWindowAndTheManagerOpensAgain) {
    RefPtr<Window> a = MakeWindow("a"), b = MakeWindow("b");
    a->Attach();
    b->Attach();
    RefPtr<Element> focused = MakeElement("f", 1, 1, 1, 1);
    a->GetCanvas()->AddChild(focused);
    focused->SetFocus();
    manager->Close();
    EXPECT_FALSE(manager->IsOpen());
    EXPECT_TRUE(manager->GetAttachedWindows().IsEmpty());
    EXPECT_FALSE(a->GetCanvas().IsValid());
    EXPECT_FALSE(focused->IsRegistered());
    EXPECT_FALSE(manager->GetFocusedElement().IsValid());
    EXPECT_TRUE(manager->Open());
    EXPECT_TRUE(manager->GetDispatcher().IsValid());
}

TEST(UIFeatureUnitTest, FrameStoresTheTimeUpdatesRendersAndFlushes) {
    RefPtr<UITest::RecordingRenderer> renderer(new UITest::RecordingRenderer);
    RefPtr<UIFeatureUnit> unit = UIFeatureUnit::Create();
    unit->OnActivate();
    UIManager* manager = UIManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsOpen());
    RefPtr<Window> w = Window::Create();
    RefPtr<Canvas> canvas = Canvas::Create();
    canvas->SetWindow(w);
    w->SetCanvas(canvas);
    canvas->Register();
    RefPtr<Element> e = Element::Create();
    e->SetPosition(float2(10, 10));
    e->SetSize(float2(10, 10));
    canvas->AddChild(e);
    w->Attach();
    unit->OnFrame();
    // The frame's records reached the renderer through the flush.
    ASSERT_NE(renderer->LastFullList(), nullptr);
    EXPECT_EQ(renderer->LastFullList()->records.Size(), 1);
    unit->OnDeactivate();
    EXPECT_FALSE(UIManager::HasInstance());
}

}  // namespace
