// The item inventory bar: where each bar index sits, how the bar order closes a gap, when it
// scrolls, what happens when an item lands (the talisman included), the tooltip over an item
// and the hint text when nothing can be hinted.
#include "screens/views/quarvelworldinventoryview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/elements/item.h"
#include "coreui/uianimator.h"
#include "game/messages/q2dgamefeature/sethint.h"
#include "script/partners/messagewindowpartner.h"
#include "tests/screens/views/playscreenfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using PlayScreenTests::PlayScreenTest;

// "rect" spans 100 x 300 pixels with its top-left corner at (812, 200).
const char* const InventoryLayout =
    "<Label id=\"rect\" position=\"350,-34\" size=\"100,300\"/>"
    "<Label id=\"tooltip\" position=\"0,0\" size=\"120,30\" ignoreInput=\"true\"/>"
    "<Label id=\"arrow_up\" position=\"350,-250\" size=\"40,20\"/>"
    "<Label id=\"arrow_down\" position=\"350,250\" size=\"40,20\"/>";

// Stands in for the message manager: the texts it was asked to show.
class MessageTap : public Core::RefCounted, public Script::MessageWindowPartner {
public:
    int32_t ShowMessageAt(const Guid&, const float2&, const String&, const String&) override { return -1; }
    int32_t ShowMessage(const Guid& textId, float) override {
        shown.push_back(textId.AsString().AsCharPtr());
        return 1;
    }
    bool IsMessageClosed(int32_t) const override { return true; }
    void CloseCurrentMessage() override {}
    Guid GetCurrentTextId() const override { return Guid(); }
    std::vector<std::string> shown;
};

class InventoryTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        LoadWindow("inventory", InventoryLayout);
        view = QuarvelWorldInventoryView::Create();
        view->AddWindow(window_);
        view->OnActivate();
        view->Show();
    }
    void TearDown() override {
        Script::Partners::UnregisterService("MessageManager");
        view->OnDeactivate();
        view = nullptr;
        PlayScreenTest::TearDown();
    }
    /// An item picture of 50 x 50 pixels lying in the scene at (100, 100).
    RefPtr<CoreUI::Item> MakeItem(const std::string& id, int number) {
        RefPtr<CoreUI::Item> item = CoreUI::Item::Create();
        item->SetId(id.c_str());
        char text[64];
        std::snprintf(text, sizeof(text), "1a000000-0000-4000-8000-%012d", number);
        item->guid = Guid::FromString(text);
        item->SetSize(float2(50.0f, 50.0f));
        item->SetPosition(float2(100.0f, 100.0f));
        return item;
    }
    void Add(int count) {
        for (int i = 0; i < count; i++) {
            items.push_back(MakeItem("item" + std::to_string(items.size()), int(items.size()) + 1));
            view->AddItem(items.back().Cast<CoreUI::Element>(), "name", false);
        }
    }
    void Frame(double seconds) {
        Step(seconds);
        view->OnFrame();
    }
    void Settle() {
        for (int i = 0; i < 20; i++) Frame(0.25);
    }
    /// Bar indices of the items that show, in bar order.
    std::vector<int> VisibleIndices() const {
        std::vector<int> shown;
        const Array<String>& order = view->GetSlotOrder();
        for (int32_t n = 0; n < order.Size(); n++) {
            for (const auto& item : items) {
                if (item->guid.AsString() == order[n] && item->GetVisibleFlag()) shown.push_back(n);
            }
        }
        return shown;
    }
    void MoveMouse(const float2& pixels) {
        CoreUI::UIManager::MouseState mouse{};
        mouse.pixels = pixels;
        manager_->ProcessInput(mouse);
    }
    /// Every picture's place is its bar index's at the current scroll; the pictures in view show
    /// there (and glide back there after a drag), the others are hidden.
    void ExpectPlaces(const char* when) {
        const Array<String>& order = view->GetSlotOrder();
        for (int32_t i = 0; i < view->GetSlots().Size(); i++) {
            const auto& slot = view->GetSlots()[i];
            const int32_t n = order.FindIndex(slot.itemGuid.AsString());
            ASSERT_NE(n, -1);
            const float2 want = view->SlotPosition(n);
            const float2 place = view->GetSlotPlace(i);
            EXPECT_FLOAT_EQ(place.x(), want.x()) << when << " item " << i;
            EXPECT_FLOAT_EQ(place.y(), want.y()) << when << " item " << i;
            const bool inView = n >= 2 * view->GetScrollRows() && n <= 2 * view->GetScrollRows() + 7;
            EXPECT_EQ(slot.element->GetVisibleFlag(), inView) << when << " item " << i;
            if (!inView) continue;
            // What shows sits where the bar says and glides back there after a drag.
            EXPECT_FLOAT_EQ(slot.element->GetPosition().y(), want.y()) << when << " item " << i;
            EXPECT_FLOAT_EQ(items[size_t(i)]->GetReturnPosition().y(), want.y()) << when << " item " << i;
        }
    }
    void PressArrow(const char* id) { view->HandleMessage(Press(Find(id)).Cast<Messaging::Message>()); }

    RefPtr<QuarvelWorldInventoryView> view;
    std::vector<RefPtr<CoreUI::Item>> items;
};

TEST_F(InventoryTest, BarIndicesSitInTwoColumnsOfRows) {
    Add(6);
    struct Case {
        int n;
        float x, y;
    } cases[] = {
        {0, 812, 200}, {1, 912, 200}, {2, 812, 289}, {3, 912, 293.5f}, {4, 812, 378}, {5, 912, 382.5f},
    };
    for (const Case& c : cases) {
        const float2 at = view->SlotPosition(c.n);
        EXPECT_FLOAT_EQ(at.x(), c.x) << c.n;
        EXPECT_FLOAT_EQ(at.y(), c.y) << c.n;
    }
    // Each item flies to its own index and lands there.
    Settle();
    EXPECT_FLOAT_EQ(items[3]->GetPosition().y(), 293.5f);
    EXPECT_FLOAT_EQ(items[3]->GetReturnPosition().x(), 912.0f);
    for (const auto& item : items) EXPECT_TRUE(item->IsDraggable());
}

TEST_F(InventoryTest, RemovalShiftsTheColumnAndTheLastItemFillsTheGap) {
    struct Case {
        std::vector<std::string> before;
        std::string removed;
        std::vector<std::string> after;
    } cases[] = {
        {{"0", "1", "2", "3", "4", "5"}, "0", {"2", "1", "4", "3", "5"}},
        {{"0", "1", "2", "3", "4"}, "1", {"0", "3", "2", "4"}},
        {{"0", "1", "2"}, "2", {"0", "1"}},
        {{"0"}, "0", {}},
    };
    for (const Case& c : cases) {
        Array<String> order;
        for (const std::string& s : c.before) order.Append(s.c_str());
        EXPECT_TRUE(QuarvelWorldInventoryView::RemoveFromOrder(order, c.removed.c_str()));
        std::vector<std::string> got;
        for (const String& s : order) got.push_back(s.AsCharPtr());
        EXPECT_EQ(got, c.after) << "removing " << c.removed;
    }
    Array<String> order;
    order.Append("0");
    EXPECT_FALSE(QuarvelWorldInventoryView::RemoveFromOrder(order, "9"));
    EXPECT_EQ(order.Size(), 1);
}

TEST_F(InventoryTest, RemovingAnItemMovesTheOthersAndScrollsUpOnAnEvenCount) {
    Add(10);
    Settle();
    PressArrow("arrow_down");
    Frame(0.1);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 1);
    view->RemoveItemByGuid(items[0]->guid);
    EXPECT_FALSE(items[0]->GetParent().IsValid());
    EXPECT_EQ(view->GetSlots().Size(), 9);
    // The left column moved up: the item of index 2 now sits at index 0.
    EXPECT_EQ(String(view->GetSlotOrder()[0]), items[2]->guid.AsString());
    Settle();
    EXPECT_EQ(view->GetScrollRows(), 1);  // nine left: odd, no scroll back
    view->RemoveItemByGuid(items[1]->guid);
    Settle();
    EXPECT_EQ(view->GetScrollRows(), 0);  // eight left: back to the top
    // A Guid the bar does not hold changes nothing.
    view->RemoveItemByGuid(Guid::FromString("1a000000-0000-4000-8000-000000000999"));
    EXPECT_EQ(view->GetSlots().Size(), 8);
}

TEST_F(InventoryTest, ScrollingWaitsForRestAndStopsAtItsLimit) {
    struct Limit {
        int count, limit;
    } limits[] = {{8, 0}, {9, 1}, {10, 1}, {11, 2}, {12, 2}};
    for (const Limit& l : limits) EXPECT_EQ(QuarvelWorldInventoryView::ScrollLimit(l.count), l.limit) << l.count;

    Add(8);
    Settle();
    PressArrow("arrow_down");
    Settle();
    EXPECT_EQ(view->GetScrollRows(), 0);  // eight fit

    // The ninth item starts a fifth row: hidden while it flies, the bar scrolls when it lands.
    Add(1);
    EXPECT_EQ(VisibleIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    Settle();
    EXPECT_EQ(view->GetScrollRows(), 1);
    EXPECT_EQ(VisibleIndices(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));

    // An arrow pressed while an item flies acts once everything is at rest.
    Add(1);
    PressArrow("arrow_up");
    Frame(0.1);
    EXPECT_EQ(view->GetScrollRows(), 1);
    Settle();
    EXPECT_EQ(view->GetScrollRows(), 0);
    EXPECT_EQ(VisibleIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    PressArrow("arrow_down");
    Settle();
    PressArrow("arrow_down");
    Settle();
    EXPECT_EQ(view->GetScrollRows(), 1);  // ten items scroll one row at most
}

TEST_F(InventoryTest, PicturesOutOfViewComeBackToTheirPlaces) {
    // Seven rows: the landings leave the bar at its lowest scroll; the arrows take it to the
    // top and down again, so that pictures stay out of view over several scrolls.
    Add(14);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 3);
    ExpectPlaces("after the landings");
    for (int i = 0; i < 3; i++) {
        PressArrow("arrow_up");
        Settle();
    }
    ASSERT_EQ(view->GetScrollRows(), 0);
    ExpectPlaces("at the top");
    PressArrow("arrow_down");
    Settle();
    PressArrow("arrow_down");
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 2);
    ExpectPlaces("two rows down");
    // Removing an item lays the whole bar out again, the pictures out of view included.
    view->RemoveItemByGuid(items[0]->guid);
    items.erase(items.begin());
    Settle();
    ExpectPlaces("after a removal");
}

// An element whose rectangle can be set as it is: it moves from where another one stood.
class RectProbe : public CoreUI::Element {
public:
    void Put(const FloatRect& rect) { rect_ = rect; }
};

TEST_F(InventoryTest, AScrolledPictureStandsAtItsPlaceBitForBit) {
    // Scrolls down and back up, with the moves run between some of them and not others: at
    // once after each scroll, every picture in view stands where its place puts it, on the
    // rectangle a move from where it stood gives (the bar reuses the conversions of places it
    // has seen).
    Add(14);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 3);
    RefPtr<RectProbe> probe(new RectProbe);
    const bool up[] = {true, true, false, true, false, false, true, true, true, false, false, false};
    for (size_t step = 0; step < sizeof(up); step++) {
        SCOPED_TRACE(step);
        std::vector<FloatRect> before;
        for (const auto& slot : view->GetSlots()) before.push_back(slot.element->GetRect());
        if (up[step]) {
            view->ScrollUp();
        } else {
            view->ScrollDown(false);
        }
        int shown = 0;
        for (int32_t i = 0; i < view->GetSlots().Size(); i++) {
            const CoreUI::Element& picture = *view->GetSlots()[i].element;
            if (!picture.GetVisibleFlag()) continue;
            shown++;
            probe->Put(before[size_t(i)]);
            probe->SetPosition(view->GetSlotPlace(i));
            EXPECT_EQ(std::memcmp(&probe->GetRect(), &picture.GetRect(), sizeof(FloatRect)), 0) << "item " << i;
        }
        EXPECT_EQ(shown, 8);
        if (step % 3 == 2) Settle();
    }
}

TEST_F(InventoryTest, TheBarTakesPressesOnlyFromItsWindow) {
    // Hovering the bar posts no events (the bar acts on none); an arrow pressed through the UI
    // manager still scrolls.
    EXPECT_TRUE(window_->TakesEvent(CoreUI::UIEvent::ButtonDown));
    EXPECT_FALSE(window_->TakesEvent(CoreUI::UIEvent::MouseOver));
    EXPECT_FALSE(window_->TakesEvent(CoreUI::UIEvent::MouseHover));
    EXPECT_FALSE(window_->TakesEvent(CoreUI::UIEvent::MouseLeave));
    Add(10);
    Settle();
    const int32_t rows = view->GetScrollRows();
    ASSERT_GT(rows, 0);
    CoreUI::UIManager::MouseState press{};
    press.pixels = Find("arrow_up")->GetPosition();
    press.wentDown[0] = true;
    press.held[0] = true;
    manager_->ProcessInput(press);
    Frame(0.1);
    EXPECT_EQ(view->GetScrollRows(), rows - 1);
}

TEST_F(InventoryTest, ScrollsAfterARemovalFollowTheNewBarOrder) {
    // Removing an item from the middle of the left column, then one from the top of the
    // right column, shifts those columns: the slots no longer stand in bar order (nor do the
    // rows hold the same slots), and the scrolls must show, move and fade by the new order.
    // The pictures leaving the view at each scroll are hidden at once and come back to their
    // places.
    Add(14);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 3);
    view->RemoveItemByGuid(items[4]->guid);
    items.erase(items.begin() + 4);
    Settle();
    ASSERT_NE(String(view->GetSlotOrder()[4]), view->GetSlots()[4].itemGuid.AsString());
    ExpectPlaces("after the removal");
    view->RemoveItemByGuid(items[1]->guid);
    items.erase(items.begin() + 1);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 2);  // twelve left: one row up
    ASSERT_NE(String(view->GetSlotOrder()[1]), view->GetSlots()[1].itemGuid.AsString());
    ExpectPlaces("after the second removal");
    const char* arrows[] = {"arrow_up", "arrow_up", "arrow_down", "arrow_down", "arrow_up"};
    for (const char* arrow : arrows) {
        const int32_t rows = view->GetScrollRows();
        PressArrow(arrow);
        Frame(0.1);
        ASSERT_NE(view->GetScrollRows(), rows) << arrow;
        // Mid-move, the pictures out of view are already hidden, and only the row coming into
        // view (by bar order) fades in: it starts unseen, the rest stay seen.
        const int32_t first = 2 * view->GetScrollRows();
        const int32_t entering = std::string(arrow) == "arrow_up" ? first : first + 6;
        for (int32_t i = 0; i < view->GetSlots().Size(); i++) {
            const int32_t n = view->GetSlotOrder().FindIndex(view->GetSlots()[i].itemGuid.AsString());
            const bool inView = n >= first && n <= first + 7;
            const CoreUI::Element* element = view->GetSlots()[i].element.Get();
            EXPECT_EQ(element->GetVisibleFlag(), inView) << arrow << " item " << i;
            if (!inView) continue;
            const bool fading = n == entering || n == entering + 1;
            EXPECT_FLOAT_EQ(element->GetColor().w(), fading ? 0.0f : 1.0f) << arrow << " bar index " << n;
        }
        Settle();
        ExpectPlaces(arrow);
    }
    // Items added now take the next bar indices; the first of a new row scrolls the bar down
    // to it when it lands, the pictures noted out of view staying where the bar says.
    const int32_t rows = view->GetScrollRows();
    for (int i = 0; i < 2; i++) {
        items.push_back(MakeItem("late" + std::to_string(i), 100 + i));
        view->AddItem(items.back().Cast<CoreUI::Element>(), "name", false);
    }
    Settle();
    EXPECT_EQ(view->GetScrollRows(), rows + 1);
    ExpectPlaces("after adding a row");
    for (int i = 0; i < 4; i++) {
        PressArrow("arrow_up");
        Settle();
    }
    ExpectPlaces("at the top again");
}

TEST_F(InventoryTest, AScrollMovesThePicturesAlongOneMotionWithOvershootAndFade) {
    // Ten items leave the bar one row down; the up arrow moves the rows in view 90 pixels
    // down, the top row (indices 0 and 1) fading in as it comes.
    Add(10);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 1);
    PressArrow("arrow_up");
    Frame(0.0);
    ASSERT_EQ(view->GetScrollRows(), 0);
    ASSERT_TRUE(view->IsMoving());
    // The hit area and the return place are the end of the move at once.
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y(), 289.0f);
    EXPECT_FLOAT_EQ(items[2]->GetReturnPosition().y(), 289.0f);
    EXPECT_FLOAT_EQ(items[0]->GetColor().w(), 0.0f);
    const float k = 0.24f;  // the overshoot's time
    struct Step {
        double seconds;
        float y2, y0, alpha0;  // index 2 (moves 199 -> 289), index 0 (110 -> 200, fading)
        bool moving;
    } steps[] = {
        {0.3, 244.0f, 155.0f, 0.5f, true},
        // Past the end: the plain row overshoots; the fading row's step was cut at the end of
        // its fade, so it stands at the end.
        {0.4, 289.0f + 90.0f * 0.05f * std::sin(3.14159265f * 0.1f / k), 200.0f, 1.0f, true},
        {0.25, 289.0f, 200.0f, 1.0f, true},  // the overshoot is over
        {0.25, 289.0f, 200.0f, 1.0f, false},
    };
    for (const Step& step : steps) {
        Frame(step.seconds);
        EXPECT_NEAR(items[2]->GetPosition().y(), step.y2, 1e-3) << step.seconds;
        EXPECT_NEAR(items[0]->GetPosition().y(), step.y0, 1e-3) << step.seconds;
        EXPECT_NEAR(items[0]->GetColor().w(), step.alpha0, 1e-6) << step.seconds;
        EXPECT_EQ(view->IsMoving(), step.moving) << step.seconds;
        EXPECT_FLOAT_EQ(view->GetSlotPlace(2).y(), 289.0f);
    }
    ExpectPlaces("after the motion");

    // The window's hit bounds follow the pictures along the way. With the rest of the bar
    // hidden, a miss between the columns makes the bounds those of the pictures before each
    // step; the rows moving up leave them (from below, then past the end).
    for (const char* id : {"rect", "arrow_up", "arrow_down"}) Find(id)->SetVisible(false);
    view->ScrollDown(false);
    const auto hits = [&](float x, float y) { return window_->HitTest(float2(x / 1024.0f, y / 768.0f)); };
    for (double seconds : {0.3, 0.4, 0.05, 0.25, 0.25}) {
        ASSERT_FALSE(hits(862.0f, 300.0f));
        Frame(seconds);
        for (const auto& item : items) {
            if (!item->GetVisibleFlag()) continue;
            const float2 at = item->GetPosition();
            EXPECT_TRUE(hits(at.x(), at.y() - 24.0f)) << seconds << " " << at.y();
            EXPECT_TRUE(hits(at.x(), at.y() + 24.0f)) << seconds << " " << at.y();
        }
    }
    for (const char* id : {"rect", "arrow_up", "arrow_down"}) Find(id)->SetVisible(true);
    ExpectPlaces("one row down again");

    // A drop's glide back takes over from the motion and ends at the same place.
    PressArrow("arrow_up");
    Frame(0.0);
    ASSERT_TRUE(view->IsMoving());
    RefPtr<CoreUI::UIAnimator> glide = CoreUI::UIAnimator::Create();
    glide->SetMove(500.0f, 500.0f, 812.0f, 289.0f, 0.15f);
    items[2]->animator = glide;
    Frame(0.1);
    EXPECT_FALSE(view->GetSlots()[2].moving);
    Settle();
    ExpectPlaces("after the glide");
    // The view gone, its canvas steps nothing of it.
    const RefPtr<CoreUI::Canvas> canvas = window_->GetCanvas();
    EXPECT_EQ(canvas->GetUpdateHook(), static_cast<CoreUI::Canvas::UpdateHook*>(view.Get()));
    view->OnDeactivate();
    EXPECT_EQ(canvas->GetUpdateHook(), nullptr);
}

TEST_F(InventoryTest, AFadeCutShortByTheNextMoveLeavesThePictureSeen) {
    // Twelve items: the landings leave the bar two rows down. Two scrolls up, the second
    // before the first has ended: the row that was fading in moves on without a fade.
    Add(12);
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 2);
    view->ScrollUp();
    Frame(0.1);
    ASSERT_LT(items[2]->GetColor().w(), 1.0f);
    view->ScrollUp();
    Settle();
    ASSERT_EQ(view->GetScrollRows(), 0);
    for (size_t i = 0; i < items.size(); i++) EXPECT_FLOAT_EQ(items[i]->GetColor().w(), 1.0f) << i;
    ExpectPlaces("after the scrolls");
}

TEST_F(InventoryTest, TheTalismanGivesTheHintButtonAndLeavesTheBar) {
    RefPtr<CoreUI::Item> talisman = MakeItem("talisman", 77);
    view->AddItem(talisman.Cast<CoreUI::Element>(), "talisman", false);
    EXPECT_EQ(view->GetSlotOrder().Size(), 0);
    EXPECT_EQ(sound_->effects, (std::vector<std::string>{"item_complete"}));
    Settle();
    EXPECT_EQ(view->GetSlots().Size(), 0);
    EXPECT_FALSE(talisman->GetParent().IsValid());
    bool shown = false;
    for (const RefPtr<Messaging::Message>& msg : screen_->received) {
        if (!msg->CheckId(Q2DGameFeature::SetHint::Id)) continue;
        auto* setHint = static_cast<Q2DGameFeature::SetHint*>(msg.Get());
        shown = setHint->visible && setHint->enabled;
    }
    EXPECT_TRUE(shown);
    // A second item with the same id is ignored without a sound.
    view->AddItem(MakeItem("talisman", 78).Cast<CoreUI::Element>(), "talisman", false);
    EXPECT_EQ(sound_->effects.size(), 1u);
}

TEST_F(InventoryTest, AnItemTakenToThePointerStaysThere) {
    RefPtr<CoreUI::Item> key = MakeItem("key", 5);
    view->AddItem(key.Cast<CoreUI::Element>(), "key", true);
    EXPECT_EQ(manager_->GetCursorItem().Get(), key.Get());
    EXPECT_FALSE(key->animator.IsValid());
    ASSERT_EQ(view->GetSlots().Size(), 1);
    EXPECT_TRUE(view->GetSlots()[0].committed);
    Frame(0.1);
    EXPECT_FALSE(key->IsDraggable());
}

TEST_F(InventoryTest, SavingLandsTheItemsInFlight) {
    Add(2);
    view->OnSave();
    for (const auto& slot : view->GetSlots()) EXPECT_TRUE(slot.committed);
    for (const auto& item : items) EXPECT_TRUE(item->IsDraggable());
}

TEST_F(InventoryTest, TheTooltipNamesTheItemUnderTheMouse) {
    Add(1);
    view->AddItem(MakeItem("nameless", 40).Cast<CoreUI::Element>(), "", false);
    Settle();
    ASSERT_TRUE(view->GetTooltip().IsValid());
    ASSERT_TRUE(view->GetTooltipText().IsValid());
    struct Case {
        float2 mouse;
        bool shown;
    } cases[] = {
        {float2(812.0f, 200.0f), true},   // over the item
        {float2(912.0f, 200.0f), false},  // over an item without a display name
        {float2(500.0f, 600.0f), false},  // over nothing
    };
    for (const Case& c : cases) {
        MoveMouse(c.mouse);
        Frame(0.0);
        EXPECT_EQ(view->GetTooltip()->GetVisibleFlag(), c.shown) << c.mouse.x();
        EXPECT_EQ(view->GetTooltipText()->GetVisibleFlag(), c.shown) << c.mouse.x();
    }
    // The item leaving the mouse, or coming under it, between the routing and the frame.
    MoveMouse(float2(812.0f, 200.0f));
    items[0]->SetPosition(float2(500.0f, 600.0f));
    Frame(0.0);
    EXPECT_FALSE(view->GetTooltip()->GetVisibleFlag());
    MoveMouse(float2(812.0f, 200.0f));
    items[0]->SetPosition(float2(812.0f, 200.0f));
    Frame(0.0);
    EXPECT_TRUE(view->GetTooltip()->GetVisibleFlag());

    MoveMouse(float2(812.0f, 200.0f));
    Frame(0.0);
    EXPECT_EQ(std::string(view->GetTooltipText()->GetText().AsCharPtr()), "Name");
    // Right edge 20 pixels left of the mouse, bottom edge 40 pixels below it.
    EXPECT_FLOAT_EQ(view->GetTooltip()->GetPosition().x(), 812.0f - 60.0f - 20.0f);
    EXPECT_FLOAT_EQ(view->GetTooltip()->GetPosition().y(), 200.0f - 15.0f + 40.0f);
}

TEST_F(InventoryTest, TheTooltipFollowsTheMouseFromItemToItem) {
    Add(1);
    items.push_back(MakeItem("other", 50));
    view->AddItem(items.back().Cast<CoreUI::Element>(), "other thing", false);
    Settle();
    const RefPtr<CoreUI::Element>& tooltip = view->GetTooltip();
    const RefPtr<CoreUI::Text>& text = view->GetTooltipText();
    ASSERT_TRUE(tooltip.IsValid());
    // Over the first item, the second, the second again (nothing changes), nowhere (twice),
    // and back over the first a little lower.
    const struct {
        float2 mouse;
        const char* name;  // null: hidden
    } steps[] = {
        {float2(812.0f, 200.0f), "Name"},  {float2(912.0f, 200.0f), "Other thing"},
        {float2(912.0f, 200.0f), "Other thing"}, {float2(500.0f, 600.0f), nullptr},
        {float2(500.0f, 600.0f), nullptr}, {float2(812.0f, 210.0f), "Name"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.mouse.x() << "," << step.mouse.y());
        MoveMouse(step.mouse);
        Frame(0.0);
        EXPECT_EQ(tooltip->GetVisibleFlag(), step.name != nullptr);
        EXPECT_EQ(text->GetVisibleFlag(), step.name != nullptr);
        if (step.name == nullptr) continue;
        EXPECT_EQ(std::string(text->GetText().AsCharPtr()), step.name);
        EXPECT_FLOAT_EQ(tooltip->GetPosition().x(), step.mouse.x() - 60.0f - 20.0f);
        EXPECT_FLOAT_EQ(tooltip->GetPosition().y(), step.mouse.y() - 15.0f + 40.0f);
        // The text lies on the background: same place and size, centred.
        EXPECT_FLOAT_EQ(text->GetPosition().x(), tooltip->GetPosition().x());
        EXPECT_FLOAT_EQ(text->GetPosition().y(), tooltip->GetPosition().y());
        EXPECT_FLOAT_EQ(text->GetSize().x(), 120.0f);
        EXPECT_FLOAT_EQ(text->GetSize().y(), 30.0f);
        EXPECT_EQ(text->GetAlign(), CoreUI::Text::AlignCentred);
    }
}

// The tooltip's text takes no input: the mouse jumping onto it (before the next frame moves
// the tooltip along) points past it, into the scene.
TEST_F(InventoryTest, TheMouseOnTheTooltipPointsPastIt) {
    Add(1);
    Settle();
    MoveMouse(float2(812.0f, 200.0f));
    Frame(0.0);
    ASSERT_TRUE(view->GetTooltipText()->GetVisibleFlag());
    // The text spans x 732..852, y 225..255; its left part lies beside the bar.
    MoveMouse(float2(740.0f, 240.0f));
    EXPECT_FALSE(manager_->IsMouseOverWindow());
}

TEST_F(InventoryTest, AHintWithNothingToShowTellsSoOnlyWhileShown) {
    RefPtr<MessageTap> messages(new MessageTap);
    Script::Partners::RegisterService("MessageManager", messages.Get());
    RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
    view->HandleMessage(hint.Cast<Messaging::Message>());
    EXPECT_FALSE(hint->Handled());
    EXPECT_EQ(messages->shown, (std::vector<std::string>{"2d979219-1544-46df-bfcb-279e781b234b"}));
    view->Hide();
    view->HandleMessage(hint.Cast<Messaging::Message>());
    EXPECT_EQ(messages->shown.size(), 1u);
    // A request someone else handled is not searched again.
    view->Show();
    hint->SetHandled();
    view->HandleMessage(hint.Cast<Messaging::Message>());
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(hint->Handled());
}

}  // namespace
