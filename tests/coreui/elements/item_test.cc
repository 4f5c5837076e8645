// The inventory item picture: picked up by a left press (Clicked before the manager's
// ItemTaken), fitted into 55 by 55 pixels and drawn 10 above the pointer while carried,
// and gliding back to its bar in 0.15 seconds when let go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/elements/cursor.h"
#include "coreui/elements/item.h"
#include "coreui/render/messages/itemtaken.h"
#include "coreui/window.h"
#include "foundation/messaging/port.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using CoreUI::Item;

// Writes the names of the messages that reach the UI manager's dispatcher.
class MessageLog : public Messaging::Port {
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::Clicked::Id);
        RegisterMessage(Q2DInputFeature::StopDrag::Id);
        RegisterMessage(CoreUI::ItemTaken::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
            auto* clicked = static_cast<Q2DInputFeature::Clicked*>(msg.Get());
            entries.push_back(std::string("clicked ") + clicked->guid.AsString().AsCharPtr() +
                              (clicked->inInterface ? " interface" : ""));
        } else if (msg->CheckId(Q2DInputFeature::StopDrag::Id)) {
            entries.push_back(std::string("stop ") + static_cast<Q2DInputFeature::StopDrag*>(msg.Get())->guid.AsString().AsCharPtr());
        } else {
            entries.push_back("taken");
        }
    }
    std::vector<std::string> entries;
};

class ItemTest : public UiWorld::UiTest {
protected:
    void SetUp() override {
        UiWorld::UiTest::SetUp();
        log = new MessageLog;
        log->RegisterAcceptedMessages();
        manager->GetDispatcher()->AttachPort(log.Cast<Messaging::Port>());
        guid = Guid::FromString("de300000-0000-4000-8000-000000000004");
    }
    /// A registered item of the size at the position, its return position there.
    RefPtr<Item> MakeItem(float2 size, float2 at) {
        RefPtr<Item> item = Item::Create();
        item->SetId("key");
        item->guid = guid;
        item->SetPosition(at);
        item->SetSize(size);
        item->SetReturnPosition(at);
        item->Register();
        return item;
    }
    /// An attached window whose canvas covers the screen and holds the element.
    RefPtr<CoreUI::Window> WindowWith(const RefPtr<CoreUI::Element>& element) {
        RefPtr<CoreUI::Window> window = CoreUI::Window::Create();
        RefPtr<CoreUI::Canvas> canvas = CoreUI::Canvas::Create();
        canvas->SetId("canvas");
        canvas->SetPosition(float2(512, 384));
        canvas->SetSize(float2(1024, 768));
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
        canvas->AddChild(element);
        window->Attach();
        return window;
    }
    void Press(float2 at) {
        CoreUI::UIManager::MouseState mouse;
        mouse.pixels = at;
        mouse.wentDown[0] = true;
        mouse.held[0] = true;
        manager->ProcessInput(mouse);
    }

    RefPtr<MessageLog> log;
    Guid guid;
};

TEST_F(ItemTest, APressSendsClickedBeforeTheItemIsTaken) {
    RefPtr<Item> item = Item::Create();
    item->SetId("key");
    item->guid = guid;
    item->SetPosition(float2(300, 700));
    item->SetSize(float2(64, 32));
    RefPtr<CoreUI::Window> window = WindowWith(item.Cast<CoreUI::Element>());
    Press(float2(300, 700));
    EXPECT_EQ(log->entries, (std::vector<std::string>{"clicked de300000-0000-4000-8000-000000000004 interface", "taken"}));
    EXPECT_EQ(manager->GetCursorItem(), item);
    EXPECT_FALSE(item->draggable);

    // Pressed again while carried: no Clicked, no second pick-up; the manager lets it go.
    log->entries.clear();
    Press(float2(300, 700));
    EXPECT_EQ(log->entries, (std::vector<std::string>{"stop de300000-0000-4000-8000-000000000004"}));
    EXPECT_FALSE(manager->GetCursorItem().IsValid());
    window->Detach();
}

TEST_F(ItemTest, ANonDraggableItemSendsNoClicked) {
    RefPtr<Item> item = MakeItem(float2(64, 32), float2(300, 700));
    item->draggable = false;
    item->OnLeftDown(float2(300 / 1024.0f, 700 / 768.0f));
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(ItemTest, ACarriedItemIsFittedIntoFiftyFivePixelsAndRestoredWhenLetGo) {
    RefPtr<CoreUI::Cursor> pointer = CoreUI::Cursor::Create();
    manager->SetCursorElement(pointer.Cast<CoreUI::Element>());
    struct Case {
        float2 size;
        float2 carried;
    };
    const Case cases[] = {{float2(110, 55), float2(55, 27.5f)},
                          {float2(40, 110), float2(20, 55)},
                          {float2(30, 30), float2(30, 30)},
                          {float2(220, 220), float2(55, 55)}};
    for (const Case& c : cases) {
        RefPtr<Item> item = MakeItem(c.size, float2(100, 100));
        manager->SetCursorItem(item.Cast<CoreUI::Element>());
        EXPECT_FLOAT_EQ(item->GetSize().x(), c.carried.x()) << c.size.x() << "x" << c.size.y();
        EXPECT_FLOAT_EQ(item->GetSize().y(), c.carried.y()) << c.size.x() << "x" << c.size.y();
        EXPECT_EQ(item->drawOrder, 2000010);  // 10 above the pointer
        EXPECT_FALSE(item->draggable);
        EXPECT_TRUE(item->atRest);
        manager->ClearCursorItem();
        EXPECT_FLOAT_EQ(item->GetSize().x(), c.size.x());
        EXPECT_FLOAT_EQ(item->GetSize().y(), c.size.y());
        EXPECT_EQ(item->drawOrder, -1);
        EXPECT_FALSE(item->atRest);
        EXPECT_TRUE(item->IsDropPending());
    }
    EXPECT_EQ(log->entries.size(), 4u);  // one StopDrag per release
    manager->SetCursorElement(nullptr);
}

TEST_F(ItemTest, ALetGoItemGlidesBackInFifteenHundredthsOfASecond) {
    struct Step {
        float x;
        bool draggable;
        bool atRest;
    };
    struct Case {
        const char* name;
        float2 from;
        std::vector<Step> steps;  // after each update of 0.075 s (half the glide, exact in floats)
    };
    // Half-way, there; the animator ends and is dropped; the item rests, draggable again.
    const Case cases[] = {
        {"from elsewhere", float2(100, 300), {{150, false, false}, {200, false, false}, {200, false, false}, {200, true, true}}},
        // Already home: the glide runs all the same and the item waits for its end.
        {"from home", float2(200, 300), {{200, false, false}, {200, false, false}, {200, false, false}, {200, true, true}}},
    };
    for (const Case& c : cases) {
        RefPtr<Item> item = MakeItem(float2(64, 32), c.from);
        item->SetReturnPosition(float2(200, 300));
        manager->SetCursorItem(item.Cast<CoreUI::Element>());
        manager->ClearCursorItem();
        for (size_t i = 0; i < c.steps.size(); i++) {
            Frame(0.075);
            item->Update();
            EXPECT_NEAR(item->GetPosition().x(), c.steps[i].x, 0.01f) << c.name << " update " << i + 1;
            EXPECT_FLOAT_EQ(item->GetPosition().y(), 300.0f) << c.name;
            EXPECT_EQ(item->draggable, c.steps[i].draggable) << c.name << " update " << i + 1;
            EXPECT_EQ(item->atRest, c.steps[i].atRest) << c.name << " update " << i + 1;
        }
        EXPECT_FALSE(item->IsDropPending());
    }
}

}  // namespace
