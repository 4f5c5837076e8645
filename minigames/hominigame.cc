/*
 * Runs the hidden-object game over a map from item GUID to found flag. LoadFromDb fills the map,
 * marks as found the items whose rows are gone from the item table, and reads the levels and
 * hidden items. Start swaps the ordinary items for the game's own: live entities on the current
 * level and stored rows on the others. Clicks and ItemFound messages set items found and call
 * CheckWin, which finishes once all are found while the game runs on the current level. Finish
 * restores the ordinary items, tells the mini-games manager and flags a save.
 */
#include "minigames/hominigame.h"

#include "db/attr/attributes.h"
#include "db/command.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "script/actions/setenable.h"
#include "script/partners.h"
#include "script/partners/inventorypartner.h"

VANTRIS_IMPLEMENT_CLASS(HOMiniGame, "WHMG", MiniGame)

namespace {

RefPtr<Db::Database> World() {
    Db::DbServer* server = Db::DbServer::Instance();
    return server != nullptr && server->HasGameDatabase() ? server->GetGameDatabase() : RefPtr<Db::Database>();
}

String CurrentLevel() {
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

RefPtr<Game::Entity> EntityOf(const Guid& id) {
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, id));
}

// A nil Guid when the attribute is absent, so callers can test IsValid instead of HasAttr.
Guid GuidAttr(const Game::Entity* entity, const Attr::AttrId& id) {
    return entity->HasAttr(id) ? entity->GetGuid(id) : Guid();
}

}  // namespace

HOMiniGame::HOMiniGame() = default;

HOMiniGame::~HOMiniGame() = default;

// CheckWin compares this count with the map size, so a game with no items counts as all found.
int32_t HOMiniGame::CountFound() const {
    int32_t found = 0;
    for (int32_t i = 0; i < items.Size(); i++) found += items.ValueAtIndex(i) ? 1 : 0;
    return found;
}

void HOMiniGame::Save() {
    // The items state is written only once the game was started in this run; the win check runs
    // either way, so a save can also finish the game.
    if (isPlaying) SaveWithItemsState(HiddenItemsToString());
    CheckWin();
}

bool HOMiniGame::IsOnLevel(const String& levelName) const { return levels.FindIndex(levelName) != -1; }

void HOMiniGame::Start() {
    HideCategoryItems("Item");
    ShowItems();
    state = Running;
    isPlaying = true;
    MiniGame::Start();
}

void HOMiniGame::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // An ItemFound for a GUID outside this game is ignored; every message, handled here or not,
    // also goes on to the base handler.
    if (msg->CheckId(Q2DGameFeature::ItemFound::Id)) {
        const Guid& item = static_cast<const Q2DGameFeature::ItemFound*>(msg.Get())->itemGuid;
        if (items.Contains(item)) {
            SetFound(item);
            CheckWin();
        }
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        OnClicked(static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid);
    } else if (msg->CheckId(Q2DGameFeature::UseItemInMinigame::Id)) {
        // An item that is not in this game or is already found is refused: canUse is cleared and
        // the message marked handled; otherwise the message is left as it came.
        auto* use = static_cast<Q2DGameFeature::UseItemInMinigame*>(msg.Get());
        const int32_t index = items.FindIndex(use->itemGuid);
        if (index == -1 || items.ValueAtIndex(index)) {
            use->canUse = false;
            msg->SetHandled();
        }
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
    MiniGame::HandleMessage(msg);
}

void HOMiniGame::OnClicked(const Guid& item) {
    if (!items.Contains(item)) return;
    RefPtr<Game::Entity> entity = EntityOf(item);
    // The click came from the entity, so it exists; a stale click after its removal counts nothing.
    if (!entity.IsValid()) {
        Warning("HOMiniGame '%s': clicked item %s has no entity; ignored.\n", name.AsCharPtr(), item.AsString().AsCharPtr());
        return;
    }
    // An item without Q2DEnabled, or with it false, takes the click but counts nothing;
    // ShowStoredItems writes false there for Pieces games.
    if (!entity->HasAttr(Attr::Q2DEnabled) || !entity->GetBool(Attr::Q2DEnabled)) return;
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = "item_found";
    Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
    // The item goes to the inventory only when the InventoryManager partner exists; it counts as
    // found either way.
    if (auto* inventory = Script::Partners::FindAs<Script::InventoryPartner>("InventoryManager")) inventory->TakeItem(entity);
    SetFound(item);
    CheckWin();
}

void HOMiniGame::OnLevelLoaded() { CheckWin(); }

void HOMiniGame::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    const Array<Guid> list = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < list.Size(); i++) {
        if (!list[i].IsValid()) {
            Warning("HOMiniGame '%s': an entry of Items is not a GUID; skipped.\n", name.AsCharPtr());
            continue;
        }
        // Duplicate GUIDs are kept once, and every item starts unfound until UpdateFoundItems
        // checks the table.
        if (!items.Contains(list[i])) items.Add(list[i], false);
    }
    // The found flags are computed from the items just added, so this must follow the loop above.
    UpdateFoundItems();
    SplitLevels();
    ParseHiddenItems(reader->GetString(Attr::ItemsState));
    isLoaded = true;
}

void HOMiniGame::Finish() {
    state = Completed;
    RestoreCategoryItems("Item");
    RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
    finished->name = name;
    finished->gameType = gameType;
    Script::Partners::Send("MiniGamesManager", finished.Cast<Messaging::Message>());
    needsSave = true;
}

void HOMiniGame::UpdateFoundItems() {
    RefPtr<Db::Database> world = World();
    if (!world.IsValid() || items.Size() == 0) return;
    // Without the item table no row can tell a found item: every item counts as not found.
    if (!world->HasTable(ItemTable)) {
        Warning("HOMiniGame '%s': the world has no table %s; no item counts as found.\n", name.AsCharPtr(), ItemTable);
        return;
    }
    // The rows of the unfound items, asked in one statement per group of items (a query per
    // item made the games' creation at level load several times dearer than their rows).
    constexpr int32_t GroupSize = 100;
    Array<int32_t> open;
    for (int32_t i = 0; i < items.Size(); i++) {
        if (!items.ValueAtIndex(i)) open.Append(i);
    }
    for (int32_t first = 0; first < open.Size(); first += GroupSize) {
        // The last group takes the rest: 250 open items give groups of 100, 100 and 50, and the
        // last statement gets 50 placeholders.
        const int32_t count = open.Size() - first < GroupSize ? open.Size() - first : GroupSize;
        String sql = String("SELECT Guid FROM ") + ItemTable + " WHERE Guid IN (?";
        // One placeholder per GUID; for a count of 3 the text ends in WHERE Guid IN (?,?,?).
        for (int32_t k = 1; k < count; k++) sql.Append(",?");
        sql.Append(")");
        RefPtr<Db::ValueTable> rows = Db::DbFactory::Instance()->CreateValueTable();
        RefPtr<Db::Command> command = Db::DbFactory::Instance()->CreateCommand();
        if (!command->Compile(world, sql, rows)) {
            Warning("HOMiniGame '%s': the rows of %s could not be read; no item counts as found.\n", name.AsCharPtr(), ItemTable);
            return;
        }
        for (int32_t k = 0; k < count; k++) command->BindGuid(k, items.KeyAtIndex(open[first + k]));
        if (!command->Execute()) {
            Warning("HOMiniGame '%s': the rows of %s could not be read; no item counts as found.\n", name.AsCharPtr(), ItemTable);
            return;
        }
        SortedMap<Guid, bool> present;
        if (rows->HasColumn(Attr::Guid)) {
            for (int32_t row = 0; row < rows->GetNumRows(); row++) {
                const Guid id = rows->GetGuid(Attr::Guid, row);
                // A set of the GUIDs that still have a row, with duplicate rows adding nothing;
                // without a Guid column the set stays empty and every item of the group becomes
                // found.
                if (!present.Contains(id)) present.Add(id, true);
            }
        }
        for (int32_t k = 0; k < count; k++) {
            const int32_t index = open[first + k];
            // An item whose row is absent counts as found; those with a row stay unfound.
            if (!present.Contains(items.KeyAtIndex(index))) items.ValueAtIndex(index) = true;
        }
    }
}

void HOMiniGame::ShowItems() {
    const String current = CurrentLevel();
    // Each level of the game's list is handled: the current one through its live entities, the
    // others by editing their stored rows.
    for (int32_t i = 0; i < levels.Size(); i++) {
        if (levels[i] == current) {
            ShowLiveItems();
        } else {
            ShowStoredItems(levels[i]);
        }
    }
}

void HOMiniGame::ShowLiveItems() {
    if (!EntityManager::HasInstance()) return;
    const Array<RefPtr<Game::Entity>> entities = EntityManager::Instance()->GetEntitiesByCategory(ItemCategory);
    for (int32_t i = 0; i < entities.Size(); i++) {
        Game::Entity* entity = entities[i].Get();
        if (entity == nullptr) continue;
        const Guid id = entity->GetGuid(Attr::Guid);
        // Only entities of the category that belong to this game are touched.
        if (!items.Contains(id)) continue;
        // A linked item shows only once its partner is gone or has left its start position.
        const Guid link = GuidAttr(entity, Attr::Link);
        // With no Link the item is shown; with one, its visibility and enabled state follow
        // IsLinkedItemGone.
        const bool show = link.IsValid() ? IsLinkedItemGone(link) : true;
        ShowEntity(entity, id, show);
        const Guid container = GuidAttr(entity, Attr::Container);
        if (container.IsValid()) {
            RefPtr<Game::Entity> holder = EntityOf(container);
            if (holder.IsValid()) {
                // The container gets the same state as its item, so a hidden linked item also
                // hides its holder.
                ShowEntity(holder.Get(), container, show);
            } else {
                Warning("HOMiniGame '%s': the container %s of item %s is not on the level; skipped.\n", name.AsCharPtr(),
                        container.AsString().AsCharPtr(), id.AsString().AsCharPtr());
            }
        }
    }
}

// The visibility message and the SetEnable action both go to the entity's own dispatcher, aimed at
// target, so the shown and enabled states are set together.
void HOMiniGame::ShowEntity(Game::Entity* entity, const Guid& target, bool show) {
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> visibility = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    visibility->visible = show;
    visibility->faded = false;
    visibility->guid = target;
    entity->GetDispatcher()->HandleMessage(visibility.Cast<Messaging::Message>());
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(target);
    enable->state = show;
    entity->GetDispatcher()->HandleMessage(enable.Cast<Messaging::Message>());
}

void HOMiniGame::ShowStoredItems(const String& level) {
    for (const CategoryManager::InstanceRow& row : StoredRowsOfLevel(ItemCategory, level)) {
        const RefPtr<Db::ValueTable>& values = row.GetValueTable();
        // Rows lacking either column are skipped, and so are rows of other games' items and of
        // found items.
        if (!values->HasColumn(Attr::Q2DVisible) || !values->HasColumn(Attr::Q2DEnabled)) continue;
        // A found item stays away.
        const int32_t index = items.FindIndex(values->GetGuid(Attr::Guid, row.GetRow()));
        if (index == -1 || items.ValueAtIndex(index)) continue;
        values->SetBool(Attr::Q2DVisible, row.GetRow(), true);
        // Shown in every game type, but enabled only outside Pieces games.
        values->SetBool(Attr::Q2DEnabled, row.GetRow(), gameType != Pieces);
    }
}

void HOMiniGame::CheckWin() {
    // No win while the game is not running or when the current level is not one of its levels.
    if (state != Running || !IsOnLevel(CurrentLevel())) return;
    if (CountFound() == items.Size()) Finish();
}

void HOMiniGame::SetFound(const Guid& item) {
    const int32_t index = items.FindIndex(item);
    if (index != -1) items.ValueAtIndex(index) = true;
}
