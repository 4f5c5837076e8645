// Tests of the inventory manager and the parts inventory in the running game of the script
// tests (real game server, world database made by sqlite3, entities of levels A and B):
// items given from the scene or from "_Instance_Item", picked up, removed and fed to a
// hotspot, the messages a port attached to the manager hears and their order, the list saved
// to "_Inventory" at a level change and announced again after the next load, the parts that
// a complete item absorbs, and the script's item actions reaching the real manager.
#include "game/messages/q2dgamefeature/giveitem.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/inventorysaving.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/removingitemfrominventory.h"
#include "game/messages/q2dgamefeature/returnitem.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "managers/inventorymanager.h"
#include "managers/statisticsmanager.h"
#include "managers/textsmanager.h"
#include "script/actions/action.h"
#include "tests/script/scriptworld.h"

namespace {

using namespace ScriptTest;

/// Ids of the texts table written for the tests.
std::string T(int n) {
    char text[40];
    std::snprintf(text, sizeof(text), "a7000000-0000-4000-8000-%012d", n);
    return text;
}

Guid Id(const std::string& text) { return Guid::FromString(text.c_str()); }

/// An object of the class registered under the name, as the blueprints create it; null when
/// the name gives another class.
template <class T>
RefPtr<T> Made(const char* name) {
    Core::RefCounted* object = Factory::Instance()->Create(String(name));
    return RefPtr<T>(object && object->IsA(T::RTTI) ? static_cast<T*>(object) : nullptr);
}

}  // namespace

namespace InventoryTestSupport {

/// Records what the inventory announces, and whether the item was held at that moment.
class InventoryListener : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(InventoryListener)
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGameFeature::StartAddingItemToInventoryMsg::Id);
        RegisterMessage(Q2DGameFeature::RemovingItemFromInventory::Id);
        RegisterMessage(Q2DGameFeature::ItemFound::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        const InventoryManager* inventory = InventoryManager::Instance();
        std::string entry;
        Guid item;
        if (msg->CheckId(Q2DGameFeature::StartAddingItemToInventoryMsg::Id)) {
            RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg> add =
                msg.Cast<Q2DGameFeature::StartAddingItemToInventoryMsg>();
            adds.push_back(add);
            item = add->itemGuid;
            entry = std::string("add ") + add->name.AsCharPtr();
        } else if (msg->CheckId(Q2DGameFeature::RemovingItemFromInventory::Id)) {
            const auto* remove = static_cast<const Q2DGameFeature::RemovingItemFromInventory*>(msg.Get());
            item = remove->itemGuid;
            entry = std::string("remove ") + remove->displayName.AsCharPtr();
        } else {
            item = static_cast<const Q2DGameFeature::ItemFound*>(msg.Get())->itemGuid;
            entry = "found";
        }
        log.push_back(entry + (inventory->HasItem(item) ? " (held)" : " (not held)"));
    }
    std::vector<std::string> log;
    std::vector<RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg>> adds;
};

/// Stands in for an inventory bar with an item still flying to it: told that the inventory
/// is about to be written, it lands the item, which records it with the manager.
class LandingBar : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(LandingBar)
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGameFeature::InventorySaving::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>&) override {
        heard++;
        if (flying.IsValid()) InventoryManager::Instance()->AddItemByGuid(flying, false);
        flying = Guid();
    }
    Guid flying;
    int heard = 0;
};

}  // namespace InventoryTestSupport

VANTRIS_IMPLEMENT_CLASS(InventoryTestSupport::InventoryListener, "TILS", Messaging::Port)
VANTRIS_IMPLEMENT_CLASS(InventoryTestSupport::LandingBar, "TILB", Messaging::Port)

namespace {

using InventoryTestSupport::InventoryListener;

/// A texts workbook with one worksheet of (id, text) rows.
std::string TextsWorkbook(const std::vector<std::pair<std::string, std::string>>& rows) {
    auto cell = [](const std::string& text) { return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>"; };
    std::string xml =
        "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"Items\"><Table>\n<Row>" +
        cell("id") + cell("text") + "</Row>\n";
    for (const auto& row : rows) xml += "<Row>" + cell(row.first) + cell(row.second) + "</Row>\n";
    return xml + "</Table></Worksheet>\n</Workbook>\n";
}

/// (1, 2, 3, 4) and (5, 6, 0, 0) as stored float4 blobs.
const char* const kNormalSize = "X'0000803F000000400000404000008040'";
const char* const kGlowOffset = "X'0000A0400000C0400000000000000000'";

/// The item columns the inventory reads, on the script world's items: a1 (model "pic", both
/// names), a2 (no mini-game name), b1 of level B, and items of a level that is never loaded
/// (Z) for the parts: 21 lamp_part1, 22 lamp_part2, 23 lamp_complete, 24 key_small, 25 key,
/// 26 with an empty name, 27 "_complete_set". 30 is a hidden-object item of level A.
std::string ItemRows() {
    std::string sql;
    for (const char* column : {"Name", "Q2DItemPictoGraphics", "Q2DItemBigGraphics", "Q2DItemGlowGraphics", "NormalName",
                               "NameInMiniGame", "Q2DInputClickMask", "HintMsg"}) {
        sql += std::string("ALTER TABLE _Instance_Item ADD COLUMN ") + column + " TEXT;\n";
    }
    sql += "ALTER TABLE _Instance_Item ADD COLUMN NormalSize BLOB;\nALTER TABLE _Instance_Item ADD COLUMN GlowOffset BLOB;\n";
    auto set = [](int n, const std::string& values) {
        return "UPDATE _Instance_Item SET " + values + " WHERE Guid = " + ScriptTest::Blob(E(n)) + ";\n";
    };
    sql += set(1, "Name = 'a1', Q2DItemPictoGraphics = 'pic', Q2DItemBigGraphics = 'nomodel', Q2DItemGlowGraphics = '',"
                  " NormalName = " + Quote(T(1)) + ", NameInMiniGame = " + Quote(T(2)) +
                  ", Q2DInputClickMask = 'mask_a1', HintMsg = 'look under the rug', NormalSize = " + kNormalSize +
                  ", GlowOffset = " + kGlowOffset);
    sql += set(2, "Name = 'a2', Q2DItemPictoGraphics = 'pic', NormalName = " + Quote(T(3)) + ", NameInMiniGame = ''");
    sql += set(5, "Name = 'b1', Q2DItemPictoGraphics = 'pic', Q2DItemBigGraphics = 'pic', NormalName = " + Quote(T(4)) +
                  ", NormalSize = " + kNormalSize + ", GlowOffset = " + kGlowOffset);
    const std::vector<std::pair<int, std::string>> parts = {{21, "lamp_part1"}, {22, "lamp_part2"}, {23, "lamp_complete"},
                                                            {24, "key_small"},  {25, "key"},        {26, ""},
                                                            {27, "_complete_set"}};
    for (const auto& part : parts) {
        sql += "INSERT INTO _Instance_Item (Guid, _Level, Id, Name, Q2DItemPictoGraphics, NormalName) VALUES (" +
               ScriptTest::Blob(E(part.first)) + ", 'Z', 'p', " + Quote(part.second) + ", 'pic', " + Quote(T(5)) + ");\n";
    }
    sql += "CREATE TABLE _Instance_HOItem (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Transform BLOB,"
           " Q2DGraphics TEXT, Q2DItemPictoGraphics TEXT);\n"
           "INSERT INTO _Instance_HOItem VALUES (" + ScriptTest::Blob(E(30)) + ", 'A', 'ho', 'ho1', NULL, 'pic', 'pic');\n";
    return sql;
}

class InventoryTest : public ScriptWorldTest {
protected:
    void TearDown() override {
        ScriptWorldTest::TearDown();
        listener = nullptr;
        inv = nullptr;
        textsManager = nullptr;
    }

    /// The script world in level A with the real texts and inventory managers (after the
    /// triggers, as the blueprints place it) and a listener on the inventory.
    void StartGame(const std::string& level = "A") {
        std::filesystem::create_directories(home_ + "/export/db");
        TestSupport::WriteBytes(home_ + "/export_win32/q2dmodels/levels/pic.qmdl", PictureModel());
        TestSupport::WriteBytes(home_ + "/export/texts.xml",
                                TextsWorkbook({{T(1), "Brass key"}, {T(2), "Key of the game"}, {T(3), "Lamp"},
                                               {T(4), "Book"}, {T(5), "Part"}}));
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 StaticSql() + "INSERT INTO _Categories VALUES ('HOItem', 0, 0, '', '_Instance_HOItem');\n"),
                  "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", GameSql() + ItemRows()), "");
        extraBlueprints = "  <Entity type=\"HOItem\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/></Entity>\n";
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", Blueprints(extraBlueprints));
        Launch();
        textsManager = TextsManager::Create();
        storyUnit_->AttachManager(textsManager.Get());
        inv = Made<InventoryManager>("InventoryManager");
        ASSERT_TRUE(inv);
        storyUnit_->AttachManager(inv.Get());
        listener = InventoryListener::Create();
        listener->RegisterAcceptedMessages();
        inv->AttachPort(listener.Get());
        ASSERT_TRUE(baseUnit_->NewGame(level.c_str()));
    }

    void Give(int n, bool toCursor = false) {
        RefPtr<Q2DGameFeature::GiveItem> msg = Q2DGameFeature::GiveItem::Create();
        msg->itemGuid = Id(E(n));
        msg->toCursor = toCursor;
        inv->HandleMessage(msg.Get());
    }
    std::vector<std::string> HeldNames() const {
        std::vector<std::string> names;
        const Array<InventoryItemRecord> items = inv->GetItems();
        for (int32_t i = 0; i < items.Size(); i++) names.push_back(items[i].name.AsCharPtr());
        return names;
    }
    std::vector<std::string> Consumed() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < inv->GetConsumedParts().Size(); i++) names.push_back(inv->GetConsumedParts()[i].AsCharPtr());
        return names;
    }
    void SwitchTo(const char* level) {
        baseUnit_->SetLevelToSwitch(level);
        SwitchNow();
        ASSERT_EQ(baseUnit_->GetCurrentLevel(), level);
    }
    static void ExpectSize(const float2& size, float x, float y, const char* what) {
        EXPECT_FLOAT_EQ(size.x(), x) << what;
        EXPECT_FLOAT_EQ(size.y(), y) << what;
    }

    RefPtr<TextsManager> textsManager;
    RefPtr<InventoryManager> inv;
    RefPtr<InventoryListener> listener;
};

TEST_F(InventoryTest, TheManagerChainFillsEveryEntryAndAnswersAsThePartner) {
    StartGame();
    EXPECT_EQ(Factory::Instance()->FindRtti("InventoryManager"), &InventoryManager::RTTI);
    EXPECT_EQ(InventoryManager::Instance(), inv.Get());
    EXPECT_EQ(PartsInventoryManager::Instance(), inv.Get());
    EXPECT_EQ(InventoryManagerBase::Instance(), inv.Get());
    EXPECT_EQ(Script::Partners::FindAs<Script::InventoryPartner>("InventoryManager"), inv.Get());
    // A new game has no saved inventory: nothing is announced at the load.
    EXPECT_TRUE(listener->log.empty());
    RefPtr<StatisticsManager> statistics = Made<StatisticsManager>("StatisticsManager");
    ASSERT_TRUE(statistics);
    EXPECT_EQ(StatisticsManager::Instance(), statistics.Get());
    statistics = nullptr;
    EXPECT_FALSE(StatisticsManager::HasInstance());
    Stop();
    inv = nullptr;
    EXPECT_FALSE(InventoryManager::HasInstance());
    EXPECT_FALSE(PartsInventoryManager::HasInstance());
    EXPECT_FALSE(InventoryManagerBase::HasInstance());
}

TEST_F(InventoryTest, GivingAnItemInTheSceneTakesItsEntityAndOtherwiseItsRow) {
    StartGame();
    Give(1, true);
    ASSERT_EQ(listener->log, (std::vector<std::string>{"add a1 (held)"}));
    const Q2DGameFeature::StartAddingItemToInventoryMsg& a1 = *listener->adds[0];
    EXPECT_EQ(a1.itemGuid, Id(E(1)));
    EXPECT_STREQ(a1.displayName.AsCharPtr(), "Key of the game");  // NameInMiniGame wins over NormalName
    EXPECT_STREQ(a1.graphics.AsCharPtr(), "pic");
    EXPECT_STREQ(a1.pictoGraphics.AsCharPtr(), "pic");
    EXPECT_STREQ(a1.bigGraphics.AsCharPtr(), "nomodel");
    EXPECT_STREQ(a1.clickMask.AsCharPtr(), "mask_a1");
    EXPECT_STREQ(a1.hintText.AsCharPtr(), "look under the rug");
    EXPECT_STREQ(a1.kind.AsCharPtr(), "Item");
    EXPECT_EQ(a1.position, float4(0, 0, 5, 1));
    ExpectSize(a1.graphicsSize, 100, 50, "graphics");
    ExpectSize(a1.pictoSize, 100, 50, "picto");
    ExpectSize(a1.bigSize, 1, 1, "a missing model");
    ExpectSize(a1.glowSize, 1, 1, "no model");
    ExpectSize(a1.normalSize, 1, 2, "normal size");
    ExpectSize(a1.glowOffset, 5, 6, "glow offset");
    EXPECT_TRUE(a1.toCursor);
    EXPECT_TRUE(a1.isNew);
    EXPECT_FALSE(a1.found);
    EXPECT_EQ(a1.extraValue, 0);
    // The entity goes at the entity manager's next delayed-job run.
    ASSERT_TRUE(Entity(1));
    EntityManager::Instance()->HandleDelayedJobs();
    EXPECT_FALSE(Entity(1));

    // a2's empty mini-game name keeps its NormalName text.
    Give(2);
    EXPECT_STREQ(listener->adds.back()->displayName.AsCharPtr(), "Lamp");
    EXPECT_FALSE(listener->adds.back()->toCursor);

    // b1 is not in the scene: its row. Given again, and a1 given again after its entity
    // went: both are held, nothing changes.
    Give(5, true);
    Give(5);
    Give(1);
    ASSERT_EQ(listener->adds.size(), 3u);
    for (size_t i = 2; i < 3; i++) {
        const Q2DGameFeature::StartAddingItemToInventoryMsg& b1 = *listener->adds[i];
        EXPECT_STREQ(b1.name.AsCharPtr(), "b1");
        EXPECT_STREQ(b1.displayName.AsCharPtr(), "Book");
        EXPECT_TRUE(b1.graphics.IsEmpty());
        ExpectSize(b1.graphicsSize, 0, 0, "no scene model");
        ExpectSize(b1.pictoSize, 100, 50, "picto");
        ExpectSize(b1.bigSize, 100, 50, "big");
        ExpectSize(b1.normalSize, 1, 2, "normal size");
        ExpectSize(b1.glowOffset, 5, 6, "glow offset");
        EXPECT_EQ(b1.position, float4(0, 0, 5, 1));
        EXPECT_TRUE(b1.isNew);
        EXPECT_TRUE(b1.toCursor);
    }
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "a2", "b1"}));

    // A Guid without a row adds nothing.
    Give(99);
    EXPECT_EQ(listener->adds.size(), 3u);
    EXPECT_EQ(inv->GetItems().Size(), 3);
}

TEST_F(InventoryTest, AnItemGivenFromAnotherLevelIsGoneFromThatLevel) {
    StartGame();
    Give(5);   // b1 lies in level B, which is not loaded
    Give(21);  // lamp_part1 lies in Z, which is no level
    ASSERT_EQ(HeldNames(), (std::vector<std::string>{"b1", "lamp_part1"}));
    SwitchTo("B");
    EXPECT_FALSE(Entity(5)) << "the given item still offers itself in its level";
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"b1", "lamp_part1"}));
    // The rows of no level stay in the world: they are only item data.
    Stop();
    EXPECT_EQ(Sql("SELECT count(*) FROM _Instance_Item WHERE Guid = " + ScriptTest::Blob(E(5)) + ";"), "0");
    EXPECT_EQ(Sql("SELECT count(*) FROM _Instance_Item WHERE _Level = 'Z';"), "7");
}

TEST_F(InventoryTest, ASaveThatKeepsTheLevelKeepsTheItemsAndTheirParts) {
    StartGame();
    Give(1);
    inv->StoreItem(Id(E(21)));
    inv->StoreItem(Id(E(23)));
    EntityManager::Instance()->HandleDelayedJobs();
    listener->log.clear();
    ASSERT_TRUE(baseUnit_->SaveGame());
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "lamp_part1", "lamp_complete"}));
    EXPECT_EQ(Consumed(), (std::vector<std::string>{"lamp_part1"}));
    EXPECT_TRUE(listener->log.empty());
    // The next level change writes what is held, without the part, as before the save.
    SwitchTo("B");
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "lamp_complete"}));
}

TEST_F(InventoryTest, PickingUpAnItemAlreadyHeldOnlyDeletesItsEntity) {
    StartGame();
    inv->TakeItem(Entity(1));
    ASSERT_EQ(listener->log, (std::vector<std::string>{"add a1 (held)"}));
    EXPECT_FALSE(listener->adds[0]->isNew);
    EXPECT_FALSE(listener->adds[0]->toCursor);
    EntityManager::Instance()->HandleDelayedJobs();

    // a2 is already held (stored by the inventory bar, unannounced); clicking it takes nothing.
    inv->StoreItem(Id(E(2)));
    ASSERT_TRUE(inv->HasItem(Id(E(2))));
    listener->log.clear();
    inv->TakeItem(Entity(2));
    EXPECT_TRUE(listener->log.empty());
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "a2"}));
    EntityManager::Instance()->HandleDelayedJobs();
    EXPECT_FALSE(Entity(2));
}

TEST_F(InventoryTest, RemovalsAnnounceWhileTheItemIsStillHeldAndKeepTheOrder) {
    StartGame();
    Give(1);
    Give(2);
    Give(5);
    listener->log.clear();

    // ReturnItem only notes the Guid.
    RefPtr<Q2DGameFeature::ReturnItem> back = Q2DGameFeature::ReturnItem::Create();
    back->itemGuid = Id(E(5));
    inv->HandleMessage(back.Get());
    inv->HandleMessage(back.Get());
    EXPECT_EQ(inv->GetReturnedItems().Size(), 2);
    EXPECT_TRUE(inv->HasItem(Id(E(5))));
    EXPECT_TRUE(listener->log.empty());

    // The middle one fed to a hotspot.
    RefPtr<Q2DGameFeature::HotSpotFeeded> fed = Q2DGameFeature::HotSpotFeeded::Create();
    fed->hotspotGuid = Id(E(4));
    fed->itemGuid = Id(E(2));
    inv->HandleMessage(fed.Get());
    EXPECT_EQ(listener->log, (std::vector<std::string>{"remove Lamp (held)"}));
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "b1"}));

    // Not held: nothing, not even a message.
    inv->RemoveItem(Id(E(2)));
    EXPECT_EQ(listener->log.size(), 1u);

    // Returned to the scene: out of the list, one return request forgotten, the entity
    // (b1 is in level B, so a2's entity of this level stands in) shown and enabled.
    Log().clear();
    inv->StoreItem(Id(E(2)));
    back->itemGuid = Id(E(2));
    inv->HandleMessage(back.Get());
    inv->ReturnItemToScene(Id(E(2)), false);
    EXPECT_FALSE(inv->HasItem(Id(E(2))));
    EXPECT_EQ(inv->GetReturnedItems().Size(), 2);
    EXPECT_EQ(inv->GetReturnedItems()[0], Id(E(5)));
    EXPECT_EQ(LogOf("a2"), (std::vector<std::string>{"a2: Actions::SetVisible", "a2: Actions::SetEnable on"}));
}

TEST_F(InventoryTest, TheListIsSavedAtALevelChangeAndAnnouncedAgainAfterTheLoad) {
    StartGame();
    Give(1);
    inv->TakeItem(EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Id(E(30)))));
    Give(5);
    EntityManager::Instance()->HandleDelayedJobs();
    ASSERT_EQ(listener->adds.size(), 3u);
    EXPECT_STREQ(listener->adds[1]->kind.AsCharPtr(), "HOItem");
    listener->log.clear();
    listener->adds.clear();

    SwitchTo("B");
    // The hidden-object item was left out of the save and the list was emptied; the two
    // items come back from "_Inventory", each announced and then found.
    EXPECT_EQ(listener->log, (std::vector<std::string>{"add a1 (held)", "found (held)", "add b1 (held)", "found (held)"}));
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "b1"}));
    ASSERT_EQ(listener->adds.size(), 2u);
    for (const auto& add : listener->adds) {
        EXPECT_TRUE(add->found);
        EXPECT_FALSE(add->isNew);
        EXPECT_FALSE(add->toCursor);
        ExpectSize(add->pictoSize, 100, 50, "picto");
        EXPECT_TRUE(add->graphics.IsEmpty());
    }
    EXPECT_STREQ(listener->adds[0]->displayName.AsCharPtr(), "Key of the game");  // the saved text itself
    EXPECT_STREQ(listener->adds[1]->displayName.AsCharPtr(), "Book");

    Stop();
    EXPECT_EQ(Sql("SELECT hex(Guid), Name, NormalName, Q2DItemPictoGraphics FROM _Inventory ORDER BY rowid;"),
              ScriptTest::Blob(E(1)).substr(2, 32) + "|a1|Key of the game|pic\n" + ScriptTest::Blob(E(5)).substr(2, 32) + "|b1|Book|pic");
}

// An item that lands in a bar while the level is left is recorded before the list is
// written: it is saved with the others and comes back, once, as a restored item (recorded
// after the write, it was missing from the save and went on as a record of its own).
TEST_F(InventoryTest, AnItemLandingAsTheLevelIsLeftIsSavedAndRestoredOnce) {
    StartGame();
    RefPtr<InventoryTestSupport::LandingBar> bar = InventoryTestSupport::LandingBar::Create();
    bar->RegisterAcceptedMessages();
    inv->AttachPort(bar.Get());
    Give(1);
    bar->flying = Id(E(5));

    SwitchTo("B");
    // Each save of the list asks the bars first (a switch saves before and as the level is left).
    EXPECT_GE(bar->heard, 1);
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"a1", "b1"}));
    const Array<InventoryItemRecord> items = inv->GetItems();
    for (int32_t i = 0; i < items.Size(); i++) EXPECT_TRUE(items[i].restored) << items[i].name.AsCharPtr();
    inv->RemovePort(bar.Get());
    Stop();
    EXPECT_EQ(Sql("SELECT Name FROM _Inventory ORDER BY rowid;"), "a1\nb1");
}

TEST_F(InventoryTest, AStoredCompleteItemLeavesItsPartsOutOfTheSave) {
    StartGame();
    inv->StoreItem(Id(E(21)));
    inv->StoreItem(Id(E(22)));
    EXPECT_TRUE(Consumed().empty());
    inv->StoreItem(Id(E(23)));
    EXPECT_EQ(Consumed(), (std::vector<std::string>{"lamp_part1", "lamp_part2"}));
    EXPECT_TRUE(listener->log.empty());  // storing announces nothing
    // Stored again: nothing changes, the parts are not counted twice.
    inv->StoreItem(Id(E(23)));
    EXPECT_EQ(Consumed(), (std::vector<std::string>{"lamp_part1", "lamp_part2"}));
    EXPECT_EQ(inv->GetItems().Size(), 3);
    // A Guid without a row appends nothing, but the newest item is looked at again.
    inv->StoreItem(Id(E(99)));
    EXPECT_EQ(inv->GetItems().Size(), 3);
    EXPECT_EQ(Consumed().size(), 4u);

    SwitchTo("B");
    EXPECT_TRUE(Consumed().empty());
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"lamp_complete"}));
    EXPECT_EQ(listener->log, (std::vector<std::string>{"add lamp_complete (held)", "found (held)"}));
    EXPECT_STREQ(listener->adds[0]->displayName.AsCharPtr(), "Part");
}

TEST_F(InventoryTest, TheBaseNameIsTheNameBeforeCompleteOrTheWholeName) {
    StartGame();
    struct Case {
        std::vector<int> stored;
        std::vector<std::string> consumed;
    };
    const std::vector<Case> cases = {
        {{24, 25}, {"key_small"}},                                   // "key" is its own base name
        {{21, 24, 26}, {"lamp_part1", "key_small"}},                 // an empty name takes every named item
        {{24, 21, 27}, {"key_small", "lamp_part1"}},                 // so does a name starting with "_complete"
        {{23, 21}, {}},                                              // the newest item only absorbs older ones
    };
    for (const Case& c : cases) {
        inv->OnResetGame();
        inv->SaveInventory();  // forgets the consumed parts
        for (int n : c.stored) inv->StoreItem(Id(E(n)));
        EXPECT_EQ(Consumed(), c.consumed) << c.stored.back();
    }
}

TEST_F(InventoryTest, TheScriptsItemActionsAndConditionsReachTheRealManager) {
    StartGame();
    RefPtr<Conditions::Condition> held = Conditions::Condition::CreateFromArgs(("ConditionItemInInventory itemguid=" + E(5)).c_str());
    EXPECT_FALSE(held->Evaluate());
    EXPECT_FALSE(Actions::Action::CreateFromArgs(("GiveItem settomouse=true entity=" + E(5)).c_str())->Execute());
    ASSERT_EQ(listener->adds.size(), 1u);
    EXPECT_TRUE(listener->adds[0]->toCursor);
    EXPECT_TRUE(held->Evaluate());
    Actions::Action::CreateFromArgs(("ReturnItem entity=" + E(5)).c_str())->Execute();
    EXPECT_EQ(inv->GetReturnedItems().Size(), 1);
    Actions::Action::CreateFromArgs(("ReleaseItemFromInventory guid=" + E(5)).c_str())->Execute();
    EXPECT_FALSE(held->Evaluate());
    EXPECT_EQ(listener->log, (std::vector<std::string>{"add b1 (held)", "remove Book (held)"}));

    // The item-found condition listens on the manager's dispatcher.
    RefPtr<Conditions::Condition> found = Conditions::Condition::CreateFromArgs(("ItemFound itemguid=" + E(5)).c_str());
    found->OnActivate();
    inv->PostItemFound(Id(E(1)));
    EXPECT_FALSE(found->Evaluate());
    inv->PostItemFound(Id(E(5)));
    EXPECT_TRUE(found->Evaluate());
    EXPECT_FALSE(found->Evaluate());
    found->OnDeactivate();
}

}  // namespace
