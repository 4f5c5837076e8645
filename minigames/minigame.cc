/*
 * Holds what every mini-game shares: identity, level and state read from a database row, a status
 * row written back to the game table, and the lifecycle calls the manager drives. Screen elements
 * added through AddScreenElement are tracked so FollowLevel can hide them while another level is
 * shown and show them again on the game's own level. Item hiding works per level. On the current
 * level, live entities get hide and disable messages; on other levels, the category manager's
 * stored rows are changed. hiddenItems keeps each item's enabled flag so the restore calls can
 * undo the hiding.
 */
#include "minigames/minigame.h"

#include "minigames/minigamesmanagerbase.h"

#include <cctype>
#include <cstring>

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/categorymanager.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "script/actions/setenable.h"
#include "script/actions/sethidden.h"
#include "script/actions/setvisible.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(MiniGame, "WMGM", Core::RefCounted)

namespace {

/// The type texts in the order they are matched, with their numbers.
struct TypeName {
    const char* text;
    int32_t type;
};
// Matched in this order against lower-cased text, so each entry must stay lower case; the first
// entry that matches the whole text wins.
constexpr TypeName TypeNames[] = {
    {"hiddenbyname", MiniGame::HiddenByName}, {"hiddenbytype", MiniGame::HiddenByType},
    {"default", MiniGame::Default},           {"pieces", MiniGame::Pieces},
    {"notstandart", MiniGame::NotStandart},   {"invisibleitems", MiniGame::InvisibleItems},
    {"notset", MiniGame::NotSet},             {"dressroom", MiniGame::DressRoom},
    {"differences", MiniGame::Differences},   {"coveritems", MiniGame::CoverItems},
    {"script", MiniGame::Script},             {"lock", MiniGame::Lock},
    {"mahjong", MiniGame::Mahjong},
};

// Null when there is no database server or no game database, in which case WriteRow writes
// nothing.
const RefPtr<Db::Database>* WorldDatabase() {
    Db::DbServer* server = Db::DbServer::Instance();
    if (server == nullptr || !server->HasGameDatabase()) return nullptr;
    return &server->GetGameDatabase();
}

String MiniGameLevel() {
    // An empty name when no game feature unit exists.
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

void SendToMiniGame(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) { entity->GetDispatcher()->HandleMessage(msg); }

void SendEnable(Game::Entity* entity, const Guid& target, bool state) {
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(target);
    enable->state = state;
    SendToMiniGame(entity, enable.Cast<Messaging::Message>());
}

// A missing attribute reads as false.
bool MiniGameBoolAttr(const Game::Entity* entity, const Attr::AttrId& id) { return entity->HasAttr(id) && entity->GetBool(id); }

}  // namespace

// startPending begins true, so the first level load reports a pending start.
MiniGame::MiniGame()
    : gameType(NotSet),
      isLoaded(false),
      isPlaying(false),
      isFinished(false),
      startPending(true),
      state(NotStarted),
      handlesDrops(false),
      handlesDragStop(false),
      needsSave(false) {}

// A game still counted as taking entity enables gives its count back when destroyed.
MiniGame::~MiniGame() { SetTakesEntityEnable(false); }

void MiniGame::SetTakesEntityEnable(bool takes) {
    // Only a real change touches the manager's count, so repeated calls with the same value keep
    // it balanced.
    if (takes == takesEntityEnable) return;
    takesEntityEnable = takes;
    MiniGamesManagerBase::ChangeEntityEnableTakers(takes ? 1 : -1);
}

// --- the operations the manager drives ---------------------------------------------------

void MiniGame::Save() { WriteRow(nullptr); }

void MiniGame::LeaveLevel() {}

void MiniGame::SaveWithTheWorld() {
    // Marks the game for saving and runs the LeaveLevel hook, which Micro uses to hide its gauges.
    needsSave = true;
    LeaveLevel();
}

void MiniGame::SaveWithItemsState(const String& itemsState) { WriteRow(&itemsState); }

// Writes one row keyed by the game's guid with its status text. The ItemsState column is added
// only when a state is given, so Save writes no ItemsState column.
void MiniGame::WriteRow(const String* itemsState) {
    const RefPtr<Db::Database>* world = WorldDatabase();
    if (world == nullptr) return;
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(*world);
    writer->SetTableName(GameTable);
    writer->AddColumn(Db::Column(Attr::Guid, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::GameStatus));
    if (itemsState != nullptr) writer->AddColumn(Db::Column(Attr::ItemsState));
    writer->Open();
    writer->BeginRow();
    const RefPtr<Db::ValueTable>& values = writer->GetValueTable();
    values->SetGuid(Attr::Guid, writer->GetCurrentRow(), guid);
    values->SetString(Attr::GameStatus, writer->GetCurrentRow(), StateToString(state));
    if (itemsState != nullptr) values->SetString(Attr::ItemsState, writer->GetCurrentRow(), *itemsState);
    writer->EndRow();
    // A failed close only produces a warning; the state stays in memory.
    if (!writer->Close()) {
        Warning("%s '%s': its state could not be saved.\n", GetTypeRecord()->GetName().AsCharPtr(), name.AsCharPtr());
    }
}

bool MiniGame::IsOnLevel(const String& levelName) const { return gameLevel == levelName; }

void MiniGame::Prepare() {}

// Sets Completed without sending the finished message or setting isFinished.
void MiniGame::Close() { state = Completed; }

void MiniGame::Skip() {
    // Sets Completed before Finish, which sets it again and sends the message.
    state = Completed;
    Finish();
}

void MiniGame::Start() {
    state = Running;
    isPlaying = true;
    startPending = false;
    // Only NotStandart games ask the interface for the skip button at start.
    if (gameType == NotStandart) {
        RefPtr<Q2DGameFeature::SetSkip> skip = Q2DGameFeature::SetSkip::Create();
        skip->visible = true;
        Script::Partners::Send("InterfaceManager", skip.Cast<Messaging::Message>());
    }
}

void MiniGame::HandleMessage(const RefPtr<Messaging::Message>&) {}

void MiniGame::OnFrame() {}

void MiniGame::OnLevelLoaded() {}

// Only re-arms the pending start; subclasses take down their own elements.
void MiniGame::Reset() { startPending = true; }

void MiniGame::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    guid = reader->GetGuid(Attr::Guid);
    name = reader->GetString(Attr::Name);
    // Any status text other than running or completed reads as NotStarted.
    state = StringToState(reader->GetString(Attr::GameStatus));
    gameLevel = reader->GetString(Attr::GameLevel);
    // A text id that is not a GUID text reads as nil: the game then shows no text.
    const String& normalName = reader->GetString(Attr::NormalName);
    // An empty column leaves the id as it was.
    if (!normalName.IsEmpty()) normalNameId = Guid::FromString(normalName);
    const String& text = reader->GetString(Attr::Text);
    if (!text.IsEmpty()) textId = Guid::FromString(text);
    isLoaded = true;
}

bool MiniGame::HandlesDrops() const { return handlesDrops; }

bool MiniGame::HandlesDragStop() const { return handlesDragStop; }

void MiniGame::Finish() {
    state = Completed;
    // The message carries the name and type. The state is already Completed when it is sent, and
    // isFinished and isPlaying change only afterwards.
    RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
    finished->name = name;
    finished->gameType = gameType;
    Script::Partners::Send("MiniGamesManager", finished.Cast<Messaging::Message>());
    isFinished = true;
    isPlaying = false;
    needsSave = true;
}

bool MiniGame::TakeStartPending() {
    // Read-and-clear: a second call returns false until Reset sets the flag again, and Start
    // clears it too.
    const bool pending = startPending;
    startPending = false;
    return pending;
}

// --- the play screen -------------------------------------------------------------------------

bool MiniGame::AddScreenElement(const RefPtr<CoreUI::Window>& window, const RefPtr<CoreUI::Element>& element) {
    // Adds nothing and returns false without a valid window, canvas or element. An element added
    // twice is recorded once.
    if (!window.IsValid() || !window->GetCanvas().IsValid() || !element.IsValid()) return false;
    window->GetCanvas()->AddChild(element);
    if (screenElements.FindIndex(element) == -1) screenElements.Append(element);
    return true;
}

void MiniGame::FollowLevel(const String& levelName) {
    // The game's own Finish and Reset take its elements off the screen: those are let go.
    const auto onScreen = [](const RefPtr<CoreUI::Element>& element) {
        const RefPtr<CoreUI::Element> parent = element->GetParent();
        return parent.IsValid() && parent->HasChild(element);
    };
    // Walked backwards so that erasing does not skip the next element.
    for (int32_t i = screenElements.Size() - 1; i >= 0; i--) {
        if (!onScreen(screenElements[i])) screenElements.EraseIndex(i);
    }
    if (IsOnLevel(levelName)) {
        // Back on its own level, only noted elements still on screen are shown, and the list is
        // emptied including entries that were let go.
        for (int32_t i = 0; i < elementsHiddenAway.Size(); i++) {
            if (onScreen(elementsHiddenAway[i])) elementsHiddenAway[i]->SetVisible(true);
        }
        elementsHiddenAway.Clear();
        return;
    }
    // Those the game hid itself stay hidden when it comes back; only the shown ones are noted.
    for (int32_t i = 0; i < screenElements.Size(); i++) {
        const RefPtr<CoreUI::Element>& element = screenElements[i];
        if (!element->GetVisibleFlag()) continue;
        element->SetVisible(false);
        elementsHiddenAway.Append(element);
    }
}

// --- texts --------------------------------------------------------------------------------

int32_t MiniGame::StringToState(const String& text) {
    // Exact, case-sensitive matches; anything else, empty text included, is NotStarted.
    if (text == "running") return Running;
    if (text == "completed") return Completed;
    return NotStarted;
}

String MiniGame::StateToString(int32_t value) {
    switch (value) {
        case NotStarted: return String("notstarted");
        case Running: return String("running");
        case Completed: return String("completed");
        default: Error("Script::MiniGame::StateToString():\n\nNot supported state!");
    }
}

int32_t MiniGame::TypeFromString(const String& text) {
    // Compared letter by letter in lower case, without a lowered copy of the text.
    const char* chars = text.AsCharPtr();
    const int32_t length = text.Length();
    for (const TypeName& entry : TypeNames) {
        int32_t i = 0;
        while (i < length && entry.text[i] != 0 &&
               std::tolower(static_cast<unsigned char>(chars[i])) == static_cast<unsigned char>(entry.text[i])) {
            i++;
        }
        // Text and entry must end together, so a prefix of an entry, or an entry followed by more
        // text, is no match.
        if (i == length && entry.text[i] == 0) return entry.type;
    }
    return UnknownType;
}

int32_t MiniGame::StringToType(const String& text) {
    const int32_t type = TypeFromString(text);
    // The reported text is shown in lower case.
    if (type == UnknownType) {
        String lower = text;
        lower.ToLower();
        Error("Unknown minigame type: %s", lower.AsCharPtr());
    }
    return type;
}

Array<Guid> MiniGame::ParseGuidList(const String& text) {
    // Every game reads its lists at each level load: the pieces are read in place, with the
    // rules of the fenced split at ';' (runs of ';' give no piece; a piece between two
    // spaces is taken whole), and each converted as Guid::FromString would, a piece that is
    // no GUID text giving the nil GUID.
    Array<Guid> guids;
    // For example, "a;;b" gives two pieces, a and b, while " a;b ;c" gives "a;b" and c, because
    // the fenced piece keeps its ';'.
    const char* p = text.AsCharPtr();
    const auto append = [&guids](const char* piece, size_t length) { guids.Append(Guid::FromText(piece, length)); };
    for (;;) {
        while (*p == ';') ++p;
        if (*p == 0) break;
        if (*p == ' ') {
            if (const char* close = std::strchr(p + 1, ' ')) {
                append(p + 1, size_t(close - p - 1));
                p = close + 1;
                continue;
            }
            ++p;  // no closing space: the opening one is dropped
        }
        const char* end = std::strchr(p, ';');
        const size_t length = end != nullptr ? size_t(end - p) : std::strlen(p);
        append(p, length);
        p += length;
        // Steps over the ';' that ended the piece; at the end of the text, the next pass stops the
        // loop.
        if (*p != 0) ++p;
    }
    return guids;
}

void MiniGame::SplitLevels() {
    // Appends to levels, so calling it twice lists each level twice.
    const Array<String> pieces = gameLevel.Tokenize(";", ' ');
    for (int32_t i = 0; i < pieces.Size(); i++) levels.Append(pieces[i]);
}

// --- the hidden items ----------------------------------------------------------------------

void MiniGame::ParseHiddenItems(const String& text) {
    const Array<String> pieces = text.Tokenize(";", ' ');
    // Pieces are read in pairs: a GUID, then its enabled flag, where "1" means true. A trailing
    // unpaired piece is ignored, and the first pair for a GUID wins. This is the form
    // HiddenItemsToString writes.
    for (int32_t i = 0; i + 1 < pieces.Size(); i += 2) {
        const Guid item = Guid::FromString(pieces[i]);
        // A piece that is no GUID text would restore a row that does not exist: skipped.
        if (!item.IsValid()) {
            Warning("MiniGame '%s': hidden item '%s' is not a GUID; skipped.\n", name.AsCharPtr(), pieces[i].AsCharPtr());
            continue;
        }
        if (!hiddenItems.Contains(item)) hiddenItems.Add(item, pieces[i + 1] == "1");
    }
}

// Two items give four pieces joined by ';': a GUID, 1 or 0, a GUID, 1 or 0.
String MiniGame::HiddenItemsToString() const {
    String text;
    for (int32_t i = 0; i < hiddenItems.Size(); i++) {
        if (i > 0) text.Append(";");
        text.Append(hiddenItems.KeyAtIndex(i).AsString());
        text.Append(hiddenItems.ValueAtIndex(i) ? ";1" : ";0");
    }
    return text;
}

void MiniGame::HideCategoryItems(const String& category) {
    // Works on the levels listed by SplitLevels; with none listed, nothing is hidden.
    OnEachLevel(category, &MiniGame::HideLiveItems, &MiniGame::HideStoredItems);
}

void MiniGame::RestoreCategoryItems(const String& category) {
    OnEachLevel(category, &MiniGame::RestoreLiveItems, &MiniGame::RestoreStoredItems);
}

void MiniGame::OnEachLevel(const String& category, void (MiniGame::*live)(const String&),
                           void (MiniGame::*stored)(const String&, const String&)) {
    // Each listed level equal to the current one is handled through live entities, and every other
    // through stored rows.
    const String current = MiniGameLevel();
    for (int32_t i = 0; i < levels.Size(); i++) {
        if (levels[i] == current) {
            (this->*live)(category);
        } else {
            (this->*stored)(category, levels[i]);
        }
    }
}

bool MiniGame::IsLinkedItemGone(const Guid& link) {
    // Counts as gone when there is no entity manager, no entity with that GUID, or that entity's
    // PositionStart is not true.
    if (!EntityManager::HasInstance()) return true;
    RefPtr<Game::Entity> partner = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, link));
    return !partner.IsValid() || !MiniGameBoolAttr(partner.Get(), Attr::PositionStart);
}

void MiniGame::HideLiveItems(const String& category) {
    if (!EntityManager::HasInstance()) return;
    const Array<RefPtr<Game::Entity>> entities = EntityManager::Instance()->GetEntitiesByCategory(category);
    for (int32_t i = 0; i < entities.Size(); i++) {
        Game::Entity* entity = entities[i].Get();
        if (entity == nullptr) continue;
        const Guid id = entity->GetGuid(Attr::Guid);
        const bool enabled = MiniGameBoolAttr(entity, Attr::Q2DEnabled);
        // An item that is shown or enabled is hidden and disabled, with its enabled flag kept for
        // the restore. One already remembered is left alone, so a second hide cannot record it as
        // disabled.
        if (MiniGameBoolAttr(entity, Attr::Q2DVisible) || enabled) {
            if (hiddenItems.Contains(id)) continue;
            hiddenItems.Add(id, enabled);
            SendToMiniGame(entity, RefPtr<Messaging::Message>(Actions::SetHidden::Create()));
            SendEnable(entity, id, false);
        } else if (entity->HasAttr(Attr::Link) && entity->GetGuid(Attr::Link).IsValid()) {
            linkedItems.Append(id);
        }
    }
}

void MiniGame::HideStoredItems(const String& category, const String& level) {
    for (const CategoryManager::InstanceRow& row : StoredRowsOfLevel(category, level)) {
        const RefPtr<Db::ValueTable>& values = row.GetValueTable();
        // Rows without both columns are not touched.
        if (!values->HasColumn(Attr::Q2DVisible) || !values->HasColumn(Attr::Q2DEnabled)) continue;
        const Guid id = values->GetGuid(Attr::Guid, row.GetRow());
        // Only visible rows are taken, so a stored row that is already invisible is not remembered
        // and is not shown again by a restore.
        if (!values->GetBool(Attr::Q2DVisible, row.GetRow()) || hiddenItems.Contains(id)) continue;
        hiddenItems.Add(id, values->GetBool(Attr::Q2DEnabled, row.GetRow()));
        values->SetBool(Attr::Q2DVisible, row.GetRow(), false);
        values->SetBool(Attr::Q2DEnabled, row.GetRow(), false);
    }
}

void MiniGame::RestoreLiveItems(const String& category) {
    if (!EntityManager::HasInstance()) return;
    const Array<RefPtr<Game::Entity>> entities = EntityManager::Instance()->GetEntitiesByCategory(category);
    for (int32_t i = 0; i < entities.Size(); i++) {
        Game::Entity* entity = entities[i].Get();
        if (entity == nullptr) continue;
        const Guid id = entity->GetGuid(Attr::Guid);
        const int32_t index = hiddenItems.FindIndex(id);
        if (index != -1) {
            SendToMiniGame(entity, RefPtr<Messaging::Message>(Actions::SetVisible::Create()));
            // Re-enabled only when it was enabled at hiding; hiddenItems keeps its entries after
            // restoring.
            if (hiddenItems.ValueAtIndex(index)) SendEnable(entity, id, true);
        } else if (linkedItems.FindIndex(id) != -1) {
            // A linked item is shown and enabled only once its partner is gone; otherwise it is
            // hidden and disabled.
            const bool show = IsLinkedItemGone(entity->GetGuid(Attr::Link));
            RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> visibility = Q2DGraphicsFeature::SetVisibilityMsg::Create();
            visibility->visible = show;
            visibility->guid = id;
            SendToMiniGame(entity, visibility.Cast<Messaging::Message>());
            SendEnable(entity, id, show);
        }
    }
}

void MiniGame::RestoreStoredItems(const String& category, const String& level) {
    if (hiddenItems.Size() == 0) return;
    // Only the remembered entities that are rows of this category on this level: the one
    // list holds the items of every category and level the game hid.
    const bool visible = category != "HotSpot";
    for (const CategoryManager::InstanceRow& row : StoredRowsOfLevel(category, level)) {
        const RefPtr<Db::ValueTable>& values = row.GetValueTable();
        if (!values->HasColumn(Attr::Q2DVisible) || !values->HasColumn(Attr::Q2DEnabled)) continue;
        const int32_t index = hiddenItems.FindIndex(values->GetGuid(Attr::Guid, row.GetRow()));
        if (index == -1) continue;
        values->SetBool(Attr::Q2DVisible, row.GetRow(), visible);
        values->SetBool(Attr::Q2DEnabled, row.GetRow(), hiddenItems.ValueAtIndex(index));
    }
}

Array<CategoryManager::InstanceRow> MiniGame::StoredRowsOfLevel(const String& category, const String& level) {
    // The rows are changed where the category manager holds them (read from the file when
    // not loaded yet), so the next save of the world writes them with everything else:
    // nothing reaches the file outside a save, and a refused save leaves them to the next.
    if (!CategoryManager::HasInstance()) return Array<CategoryManager::InstanceRow>();
    Array<Attr::Attribute> onLevel;
    onLevel.Append(Attr::Attribute(Attr::Level_, level));
    Array<CategoryManager::InstanceRow> rows =
        CategoryManager::Instance()->FindCategoryInstances(category, onLevel, false);
    // Rows without a Guid column, or marked deleted, are dropped, walking backwards so that
    // erasing keeps the indices valid.
    for (int32_t i = rows.Size() - 1; i >= 0; i--) {
        const RefPtr<Db::ValueTable>& values = rows[i].GetValueTable();
        if (!values->HasColumn(Attr::Guid) || values->IsRowDeleted(rows[i].GetRow())) rows.EraseIndex(i);
    }
    return rows;
}
