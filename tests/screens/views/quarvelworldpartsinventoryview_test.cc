// The parts bar: a part's composite item by its name, the slot table from the pictograms,
// collecting every part hands the complete item to the item inventory, and a found part's
// large picture flies onto its pictogram.
#include "screens/views/quarvelworldpartsinventoryview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coreui/elements/item.h"
#include "db/attr/attributes.h"
#include "game/messages/q2dgamefeature/inventorysaving.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "managers/inventorymanager.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "tests/screens/views/playscreenfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using PlayScreenTests::PlayScreenTest;

// Pictures of a fixed size in place of the 2D models: "big..." ones are 200 x 160 pixels,
// every other one 40 x 40.
class PartsView : public QuarvelWorldPartsInventoryView {
public:
    RefPtr<CoreUI::Element> CreateItemElement(const String& graphics) override {
        RefPtr<CoreUI::Item> item = CoreUI::Item::Create();
        item->draggable = false;
        const bool big = graphics.FindStringIndex("big") == 0;
        item->SetSize(big ? float2(200.0f, 160.0f) : float2(40.0f, 40.0f));
        return item.Cast<CoreUI::Element>();
    }
};

// Four slots of 200 x 100 pixels in a row along the bottom; slot 2 spans x 312..512.
const char* const PartsLayout =
    "<Label id=\"slot_1\" position=\"-300,300\" size=\"200,100\"/>"
    "<Label id=\"slot_2\" position=\"-100,300\" size=\"200,100\"/>"
    "<Label id=\"slot_3\" position=\"100,300\" size=\"200,100\"/>"
    "<Label id=\"slot_4\" position=\"300,300\" size=\"200,100\"/>"
    "<Label id=\"found_2\" position=\"-100,260\" size=\"20,20\"/>"
    "<Label id=\"tooltipParts\" position=\"0,0\" size=\"100,30\"/>";
const char* const InventoryLayout = "<Label id=\"rect\" position=\"350,-34\" size=\"100,300\"/>";

class PartsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        attrs_->SetString(Attr::CurrentLevel, "demo_hall");
        Array<RefPtr<CoreUI::Window>> windows = LoadWindows({{"parts", PartsLayout}, {"inventory", InventoryLayout}});
        partsWindow = windows[0];
        // The play screen is how the parts bar finds the item inventory.
        playScreen = QuarvelWorldPlayScreenView::Create();
        playScreen->CreateChildViews();
        inventory = playScreen->GetInventoryView().Cast<QuarvelWorldInventoryView>();
        ASSERT_TRUE(inventory.IsValid());
        inventory->AddWindow(windows[1]);
        inventory->OnActivate();
        inventory->Show();
        parts = RefPtr<PartsView>(new PartsView);
        parts->AddWindow(partsWindow);
        parts->OnActivate();
        parts->Show();
    }
    void TearDown() override {
        parts->OnDeactivate();
        inventory->OnDeactivate();
        parts = nullptr;
        inventory = nullptr;
        playScreen = nullptr;
        partsWindow = nullptr;
        PlayScreenTest::TearDown();
    }
    /// A pictogram of the key centred at (x, y).
    void Pictogram(const char* key, float x, float y) {
        RefPtr<CoreUI::Element> picto = parts->CreateItemElement("");
        picto->SetId(key);
        picto->SetPosition(float2(x, y));
        parts->AddPictogram(picto);
    }
    void WaitingGem() {
        Pictogram("gem_1", 350, 680);
        Pictogram("gem_2", 410, 680);
        Pictogram("gem_3", 470, 680);
        RefPtr<CoreUI::Item> gem = CoreUI::Item::Create();
        gem->SetId("gem");
        gem->guid = Guid::FromString("6e000000-0000-4000-8000-000000000000");
        parts->AddWaitingCompleteItem("gem", gem.Cast<CoreUI::Element>(), "Gem");
        parts->BuildSlotTable();
    }
    RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg> Found(const char* name, int number, const char* big) {
        RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg> msg = Q2DGameFeature::StartAddingItemToInventoryMsg::Create();
        msg->name = name;
        msg->displayName = "gem piece";
        char text[64];
        std::snprintf(text, sizeof(text), "6e000000-0000-4000-8000-%012d", number);
        msg->itemGuid = Guid::FromString(text);
        msg->pictoGraphics = "demo_hall/gem_small";
        msg->bigGraphics = big;
        msg->position = float4(100.0f, 200.0f, 0.0f, 1.0f);
        msg->pictoSize = float2(40.0f, 40.0f);
        msg->bigSize = float2(200.0f, 160.0f);
        return msg;
    }
    void Frame(double seconds) {
        Step(seconds);
        parts->OnFrame();
        inventory->OnFrame();
    }
    bool CanvasHas(const char* id) const { return partsWindow->GetCanvas()->FindChildById(id).IsValid(); }

    RefPtr<CoreUI::Window> partsWindow;
    RefPtr<QuarvelWorldPlayScreenView> playScreen;
    RefPtr<QuarvelWorldInventoryView> inventory;
    RefPtr<PartsView> parts;
};

// A saved game's items are announced at the first level load, before the play screen shows:
// the bar must already listen then, or the complete items never reach the item bar.
TEST_F(PartsTest, ItListensToTheInventoryFromActivationNotOnlyOnceShown) {
    RefPtr<InventoryManager> inventoryManager = InventoryManager::Create();
    RefPtr<PartsView> hidden(new PartsView);
    hidden->OnActivate();
    EXPECT_TRUE(hidden->IsAttachedToInventory());
    EXPECT_TRUE(inventoryManager->HasPort(hidden.Cast<Messaging::Port>()));
    hidden->OnDeactivate();
    EXPECT_FALSE(inventoryManager->HasPort(hidden.Cast<Messaging::Port>()));
}

// The interface manager hands an entity's enable message only to screens that want it: the
// bar wants it while it shows parts (an enabled part's pictogram lights up again), and the
// play screen for the bar among its child views.
TEST_F(PartsTest, ItWantsTheEntitiesEnableMessagesWhileItShowsParts) {
    const int32_t interest = InterfaceManagerBase::GetEntityEnableInterest();
    EXPECT_FALSE(parts->WantsEntityEnable());
    EXPECT_FALSE(playScreen->WantsEntityEnable());
    Pictogram("gem_1", 350, 680);
    Pictogram("gem_2", 410, 680);
    EXPECT_TRUE(parts->WantsEntityEnable());
    EXPECT_EQ(InterfaceManagerBase::GetEntityEnableInterest(), interest + 1) << "the manager counts the bar once";
    playScreen->AddChildView(parts.Cast<ViewManager>());
    EXPECT_TRUE(playScreen->WantsEntityEnable());
    // A new game empties the bar: it asks for them no more.
    parts->OnResetGame();
    EXPECT_FALSE(playScreen->WantsEntityEnable());
    EXPECT_EQ(InterfaceManagerBase::GetEntityEnableInterest(), interest);
}

TEST_F(PartsTest, APartBelongsToTheItemBeforeItsNumber) {
    struct Case {
        const char* part;
        const char* base;
    } cases[] = {
        {"gem_1", "gem"}, {"gem_12", "gem"}, {"gem_123", "gem_123"}, {"old_key_2", "old_key"}, {"key", "key"}, {"a_1", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(QuarvelWorldPartsInventoryView::BaseNameOf(c.part).AsCharPtr()), c.base) << c.part;
    }
}

TEST_F(PartsTest, TheSlotTableCountsThePictogramsOfEachItem) {
    WaitingGem();
    ASSERT_EQ(parts->GetSlotBases().Size(), 1);
    EXPECT_EQ(parts->GetSlotBases().KeyAtIndex(0), 2);
    EXPECT_EQ(String(parts->GetSlotBases().ValueAtIndex(0)), "gem");
    EXPECT_EQ(parts->GetPartCounts()[String("gem")], 3);
}

TEST_F(PartsTest, CollectingEveryPartHandsTheCompleteItemToTheInventory) {
    WaitingGem();
    const char* names[] = {"gem_1", "gem_2", "gem_3"};
    for (int i = 0; i < 3; i++) {
        parts->HandleMessage(Found(names[i], i + 1, "").Cast<Messaging::Message>());
        if (i < 2) {
            EXPECT_FALSE(parts->GetPictograms()[String(names[i])]->GetVisibleFlag()) << names[i];
            EXPECT_EQ(inventory->GetSlots().Size(), 0) << names[i];
        }
    }
    // The parts and pictograms left the bar; the complete item went to the inventory bar.
    EXPECT_FALSE(CanvasHas("gem_1"));
    EXPECT_FALSE(CanvasHas("gem_2_picto"));
    EXPECT_EQ(parts->GetCompleteItems().Size(), 0);
    ASSERT_EQ(inventory->GetSlots().Size(), 1);
    EXPECT_EQ(String(inventory->GetSlots()[0].element->GetId()), "gem");

    // A part of an item that is not waiting only clears the elements of its name.
    Pictogram("rope_1", 150, 680);
    parts->HandleMessage(Found("rope_1", 9, "").Cast<Messaging::Message>());
    EXPECT_FALSE(CanvasHas("rope_1"));
    EXPECT_EQ(inventory->GetSlots().Size(), 1);
}

TEST_F(PartsTest, AFoundPartFliesOntoItsPictogramAndShrinks) {
    WaitingGem();
    parts->HandleMessage(Found("gem_2", 2, "big_gem").Cast<Messaging::Message>());
    ASSERT_EQ(parts->GetFlights().Size(), 1);
    const auto& flight = parts->GetFlights()[0];
    ASSERT_TRUE(flight.bigPicture.IsValid());
    ASSERT_TRUE(flight.trail.IsValid());
    EXPECT_EQ(flight.done, 0);
    EXPECT_FALSE(flight.item->GetParent().IsValid());

    const float2 start(100.0f, 200.0f), target(410.0f, 680.0f);
    const float span = std::hypot(target.x() - start.x(), target.y() - start.y());
    float lastWidth = 201.0f;
    float2 lastAt = start;
    double elapsed = 0.0;
    while (flight.done == 0 && elapsed < 3.0) {
        Frame(0.1);
        elapsed += 0.1;
        if (flight.done) break;
        const float2 at = flight.bigPicture->GetPosition();
        // The curve leaves the scene position and ends on the pictogram, the picture
        // shrinking from its large size to the small one on the way.
        if (elapsed < 0.15) {
            EXPECT_LT(std::hypot(at.x() - start.x(), at.y() - start.y()), span / 4.0f);
        }
        EXPECT_LE(flight.bigPicture->GetSize().x(), lastWidth) << elapsed;
        EXPECT_GE(flight.bigPicture->GetSize().x(), 40.0f - 1e-3f) << elapsed;
        lastWidth = flight.bigPicture->GetSize().x();
        lastAt = at;
    }
    EXPECT_NEAR(lastAt.x(), target.x(), 1e-3f);
    EXPECT_NEAR(lastAt.y(), target.y(), 1e-3f);
    EXPECT_NEAR(lastWidth, 40.0f, 1e-3f);
    // Landed on the first frame after its 1.2 seconds: the small picture stands on the
    // pictogram, the large one and its trail are gone, the burst plays there.
    EXPECT_GE(elapsed, 1.2 - 1e-6);
    EXPECT_LE(elapsed, 1.45);
    EXPECT_EQ(flight.done, 1);
    EXPECT_FALSE(flight.bigPicture->GetParent().IsValid());
    EXPECT_FALSE(flight.trail->GetParent().IsValid());
    EXPECT_TRUE(flight.item->GetParent().IsValid());
    EXPECT_FLOAT_EQ(flight.item->GetPosition().x(), target.x());
    EXPECT_FLOAT_EQ(flight.item->GetPosition().y(), target.y());
    EXPECT_FALSE(parts->GetPictograms()[String("gem_2")]->GetVisibleFlag());
}

TEST_F(PartsTest, APartWithoutAPictogramCountsWithoutAFlyIn) {
    parts->HandleMessage(Found("lamp_1", 4, "big_lamp").Cast<Messaging::Message>());
    ASSERT_EQ(parts->GetFlights().Size(), 1);
    EXPECT_EQ(parts->GetFlights()[0].done, 1);
    EXPECT_FALSE(parts->GetFlights()[0].bigPicture.IsValid());
}

TEST_F(PartsTest, AFlightUnderWayLandsWhenTheGameIsSaved) {
    WaitingGem();
    parts->HandleMessage(Found("gem_1", 1, "big_gem").Cast<Messaging::Message>());
    parts->OnSave();
    EXPECT_EQ(parts->GetFlights()[0].done, 1);
    EXPECT_FALSE(parts->GetPictograms()[String("gem_1")]->GetVisibleFlag());
}

// Told that the inventory is about to be written, the bar lands its flights and the item bar
// records what still flies to it, so that both are in the list written.
TEST_F(PartsTest, TheInventorySavingNoticeLandsTheFlightsAndTheItemBarsItems) {
    WaitingGem();
    parts->HandleMessage(Found("gem_1", 1, "big_gem").Cast<Messaging::Message>());
    RefPtr<CoreUI::Item> key = CoreUI::Item::Create();
    key->SetId("key");
    key->guid = Guid::FromString("6e000000-0000-4000-8000-000000000009");
    inventory->AddItem(key.Cast<CoreUI::Element>(), "key", false);
    ASSERT_FALSE(inventory->GetSlots()[0].committed);

    parts->HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::InventorySaving::Create()));
    EXPECT_EQ(parts->GetFlights()[0].done, 1);
    EXPECT_FALSE(parts->GetPictograms()[String("gem_1")]->GetVisibleFlag());
    EXPECT_TRUE(inventory->GetSlots()[0].committed);
    EXPECT_TRUE(key->IsDraggable());
}

TEST_F(PartsTest, TheTooltipNamesAnArrivedPartBesideTheMouse) {
    Pictogram("gem_1", 350, 680);
    Pictogram("gem_2", 750, 680);
    Pictogram("gem_3", 470, 680);
    RefPtr<CoreUI::Item> gem = CoreUI::Item::Create();
    gem->SetId("gem");
    parts->AddWaitingCompleteItem("gem", gem.Cast<CoreUI::Element>(), "Gem");
    parts->HandleMessage(Found("gem_1", 1, "").Cast<Messaging::Message>());  // lands at (350, 680)
    parts->HandleMessage(Found("gem_2", 2, "").Cast<Messaging::Message>());  // lands at (750, 680)
    ASSERT_TRUE(parts->GetTooltip().IsValid());
    // Without the configuration section: white text.
    EXPECT_FLOAT_EQ(parts->GetTooltipText()->GetColor().y(), 1.0f);
    const float w = 100.0f, h = 30.0f;
    struct Case {
        float2 mouse;
        bool shown;
        float x;
    } cases[] = {
        {float2(350.0f, 680.0f), true, 350.0f + w / 2.0f + 50.0f},  // right of the pointer
        {float2(500.0f, 300.0f), false, 0.0f},                      // over nothing
    };
    for (const Case& c : cases) {
        CoreUI::UIManager::MouseState mouse{};
        mouse.pixels = c.mouse;
        manager_->ProcessInput(mouse);
        Frame(0.0);
        EXPECT_EQ(parts->GetTooltip()->GetVisibleFlag(), c.shown) << c.mouse.x();
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(parts->GetTooltip()->GetPosition().x(), c.x);
        EXPECT_FLOAT_EQ(parts->GetTooltip()->GetPosition().y(), c.mouse.y() - h / 2.0f + 20.0f);
        EXPECT_EQ(std::string(parts->GetTooltipText()->GetText().AsCharPtr()), "Gem piece");
    }
    // Past x = 700 the panel turns to the left of the pointer.
    CoreUI::UIManager::MouseState mouse{};
    mouse.pixels = float2(750.0f, 680.0f);
    manager_->ProcessInput(mouse);
    Frame(0.0);
    ASSERT_TRUE(parts->GetTooltip()->GetVisibleFlag());
    EXPECT_FLOAT_EQ(parts->GetTooltip()->GetPosition().x(), 750.0f - w + 70.0f);
}

}  // namespace
