#include "minigames/painting.h"

#include <cstring>

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "scene2d/maskmanager.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/scenepartners.h"
#include "script/actions/setenable.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Painting, "PAIN", MiniGame)

namespace {

const char* const HotspotMark = "hotspot_";
const char* const PlacedSuffix = "_placed";
const char* const CompleteName = "complete";
// Entities of these categories are never pieces or hotspots.
const char* const IgnoredCategories[] = {"Particle", "Container", "Hint", "Anchor", "Closeup"};
// Entities this far behind are out of the game.
constexpr float FarBehind = -1000000.0f;
// A released piece lies in front of the pieces at rest until the swap places it, as it did
// while it followed the mouse.
constexpr float ReleasedDepth = Painting::PieceDepth + 100.0f;

bool Contains(const String& text, const String& part) { return text.FindStringIndex(part) != -1; }

String SlotName(int32_t column, int32_t row) {
    String slot;
    slot.Format("%d_%d", column, row);
    return slot;
}

void SendToPainting(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) { entity->GetDispatcher()->HandleMessage(msg); }

bool MousePosition(float& x, float& y) {
    Q2D::ScenePartners::Mouse mouse;
    if (!Q2D::ScenePartners::Get()->GetMouse(mouse)) return false;
    x = mouse.x;
    y = mouse.y;
    return true;
}

void Exclude(const RefPtr<Game::Entity>& entity) {
    if (entity.IsValid() && Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->ExcludeEntity(entity);
}

/// The first bytes of a cell, as the typed getters read them, given its row's first cell.
void ReadCell(const uint8_t* row, intptr_t at, void* out, size_t bytes) { std::memcpy(out, row + at, bytes); }

bool ReadFlag(const uint8_t* row, intptr_t at) {
    if (at == -1) return false;
    int32_t flag;
    ReadCell(row, at, &flag, sizeof flag);
    return flag != 0;
}

bool IsIgnoredCategory(const String& category) {
    for (const char* ignored : IgnoredCategories) {
        if (category == ignored) return true;
    }
    return false;
}

bool IsHotspotName(const String& name) { return std::strstr(name.AsCharPtr(), HotspotMark) != nullptr; }

}  // namespace

int32_t Painting::PickColumnsOf(const Attr::AttributeTable* values) const {
    int32_t at = -1;
    for (int32_t i = 0; i < pickTables.Size(); i++) {
        // An address may be reused by a later table; the serial tells them apart.
        if (pickTables[i].table == values && pickTables[i].serial == values->GetSerial()) {
            at = i;
            break;
        }
    }
    if (at != -1 && pickTables[at].rowChanges == values->GetRowChangeCount()) return at;
    if (at == -1) {
        // A level has a few tables; the entries of tables gone are dropped now and then.
        if (pickTables.Size() >= 32) pickTables.Clear();
        pickTables.Append(PickColumns());
        at = pickTables.Size() - 1;
    }
    PickColumns& columns = pickTables[at];
    columns.table = values;
    columns.serial = values->GetSerial();
    // Added columns move the row change count, so a column missing now is looked for again.
    columns.rowChanges = values->GetRowChangeCount();
    auto column = [values](const Attr::AttrId& id) { return values->HasColumn(id) ? values->GetColumnIndex(id) : -1; };
    columns.enabled = column(Attr::Q2DEnabled);
    columns.visible = column(Attr::Q2DVisible);
    columns.transform = column(Attr::Transform);
    columns.inputSize = column(Attr::Q2DInputSize);
    columns.clickMask = column(Attr::Q2DInputClickMask);
    columns.name = column(Attr::Name);
    // A row's cells keep their distances from one another: the scan finds each row once.
    // (A table without rows has no cells to measure, and no entity's row either.)
    auto distance = [values](int32_t col) {
        return col == -1 || values->GetNumRows() == 0 ? intptr_t(-1)
                         : static_cast<const uint8_t*>(values->GetValuePtr(col, 0)) -
                               static_cast<const uint8_t*>(values->GetValuePtr(0, 0));
    };
    columns.enabledAt = distance(columns.enabled);
    columns.visibleAt = distance(columns.visible);
    columns.transformAt = distance(columns.transform);
    columns.inputSizeAt = distance(columns.inputSize);
    return at;
}

/// The candidates under the pointer in pick order: enabled entities first, then the
/// disabled visible ones, each in the entity manager's order. One walk over the level's
/// entities, each read from its table row in place; the depth and whether it is a hotspot
/// are noted for the finders.
void Painting::CollectCandidates() const {
    pickHits.Clear();
    pickLater.Clear();
    float px = 0.0f;
    float py = 0.0f;
    if (!EntityManager::HasInstance() || !MousePosition(px, py)) return;
    const Array<RefPtr<Game::Entity>>& entities = EntityManager::Instance()->GetEntities();
    const Attr::AttributeTable* table = nullptr;
    PickColumns columns;
    for (int32_t i = 0; i < entities.Size(); i++) {
        Game::Entity* entity = entities[i].Get();
        if (entity == nullptr) continue;
        const Attr::AttributeTable* values = entity->GetValueTable().Get();
        if (values == nullptr) continue;
        if (values != table) {
            table = values;
            columns = pickTables[PickColumnsOf(values)];
        }
        // Without either flag an entity is neither enabled nor visible (nor has the table
        // a column to find its row by).
        if (columns.enabledAt == -1 && columns.visibleAt == -1) continue;
        const int32_t row = entity->GetRow();
        const uint8_t* cells = static_cast<const uint8_t*>(table->GetValuePtr(0, row));
        const bool enabled = ReadFlag(cells, columns.enabledAt);
        if (!enabled && !ReadFlag(cells, columns.visibleAt)) continue;
        // The cheap tests first: most entities lie elsewhere.
        if (columns.transformAt == -1 || columns.inputSizeAt == -1) continue;
        float size[2];
        ReadCell(cells, columns.inputSizeAt, size, sizeof size);
        if (!(size[0] > 0.0f && size[1] > 0.0f)) continue;
        float at[3];  // the translation row of the transform
        ReadCell(cells, columns.transformAt + 12 * sizeof(float), at, sizeof at);
        const float x = at[0], y = at[1], z = at[2];
        if (z < FarBehind) continue;
        if (!(x <= px && px < x + size[0] && y <= py && py < y + size[1])) continue;
        const String& category = entity->GetCategory();
        if (!(category == pickCategory)) {
            pickCategory = category;
            pickCategoryIgnored = IsIgnoredCategory(category);
        }
        if (pickCategoryIgnored) continue;
        if (columns.clickMask != -1 && MaskManager::HasInstance() &&
            !MaskManager::Instance()->HitTest(px - x, py - y, table->GetString(columns.clickMask, row))) {
            continue;
        }
        const String& name = columns.name != -1 ? table->GetString(columns.name, row) : entity->GetString(Attr::Name);
        (enabled ? pickHits : pickLater).Append(PickHit{entity, z, IsHotspotName(name)});
    }
    for (int32_t i = 0; i < pickLater.Size(); i++) pickHits.Append(pickLater[i]);
    pickLater.Clear();
}


Painting::Painting() : placedCount(0) {}

Painting::~Painting() = default;

bool Painting::IsSlotName(const String& text) {
    for (int32_t i = 1; i <= Columns; i++) {
        for (int32_t j = 1; j <= Rows; j++) {
            if (text == SlotName(i, j)) return true;
        }
    }
    return false;
}

// --- the row --------------------------------------------------------------------------------

void Painting::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    guid = reader->GetGuid(Attr::Guid);
    name = reader->GetString(Attr::Name);
    state = StringToState(reader->GetString(Attr::GameStatus));
    gameLevel = reader->GetString(Attr::GameLevel);
    placements.Clear();
    if (reader->HasAttr(Attr::ItemsState)) ParsePlacements(reader->GetString(Attr::ItemsState));
    isLoaded = true;
}

void Painting::Save() { SaveWithItemsState(PlacementsToString()); }

String Painting::PlacementsToString() const {
    String text;
    for (int32_t i = 0; i < placements.Size(); i++) {
        if (i > 0) text.Append(";");
        text.Append(placements.KeyAtIndex(i));
        text.Append(";");
        text.Append(placements.ValueAtIndex(i));
    }
    return text;
}

bool Painting::ParsePlacements(const String& text) {
    placements.Clear();
    const Array<String> names = text.Tokenize(";");
    const char* fault = nullptr;
    String culprit;
    if (names.Size() % 2 != 0) {
        fault = "an unpaired name";
        culprit = names.Back();
    }
    for (int32_t i = 0; fault == nullptr && i + 1 < names.Size(); i += 2) {
        if (!IsSlotName(names[i])) {
            fault = "a piece that is no slot name";
            culprit = names[i];
        } else if (!Contains(names[i + 1], HotspotMark)) {
            fault = "a place that is no hotspot";
            culprit = names[i + 1];
        } else {
            placements.Add(names[i], names[i + 1]);
        }
    }
    if (fault == nullptr) return true;
    Warning("Painting '%s' (%s): its saved arrangement holds %s ('%s'); the game starts from the beginning.\n",
            name.AsCharPtr(), guid.AsString().AsCharPtr(), fault, culprit.AsCharPtr());
    placements.Clear();
    return false;
}

// --- the operations the manager drives -----------------------------------------------------

void Painting::Prepare() {
    handlesDrops = true;
    handlesDragStop = true;
}

void Painting::Start() {
    // A broken scene leaves the game unstarted: no messages, no frames, no save.
    if (!HasSceneEntities()) {
        state = NotStarted;
        return;
    }
    state = Running;
    // A repeated start (the level loaded again while the game runs) counts afresh.
    slotPlaced.Clear();
    placedCount = 0;
    for (int32_t i = 1; i <= Columns; i++) {
        for (int32_t j = 1; j <= Rows; j++) slotPlaced.Add(SlotName(i, j), false);
    }
    RestoreArrangement();
}

void Painting::OnLevelLoaded() {
    if (slotPlaced.Size() == 0) return;  // never started: its scene is broken
    RestoreArrangement();
}

void Painting::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::StartDrag::Id)) {
        OnStartDrag();
    } else if (msg->CheckId(Q2DInputFeature::StopDrag::Id)) {
        OnStopDrag(static_cast<const Q2DInputFeature::StopDrag*>(msg.Get())->guid);
    } else if (msg->CheckId(Q2DInputFeature::Drop::Id)) {
        OnDrop();
    } else if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    }
}

void Painting::Finish() {
    SetEntityVisible(CompleteName, true);
    state = Completed;
    needsSave = true;
    RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
    finished->name = name;
    finished->gameType = gameType;
    Script::Partners::Send("MiniGamesManager", finished.Cast<Messaging::Message>());
}

void Painting::RestoreArrangement() {
    // A saved hotspot that is not on the level: the text does not fit the scene.
    for (int32_t i = 0; i < placements.Size(); i++) {
        if (!FindNamed(placements.ValueAtIndex(i)).IsValid()) {
            Warning("Painting '%s': the saved arrangement does not fit the level; the game starts from the beginning.\n",
                    name.AsCharPtr());
            placements.Clear();
            return;
        }
    }
    // A copy: placing records into the table.
    const SortedMap<String, String> saved = placements;
    for (int32_t i = 0; i < saved.Size() && state == Running; i++) {
        PlacePieceOnHotspot(saved.KeyAtIndex(i), saved.ValueAtIndex(i));
        CheckPiecePlacement(saved.KeyAtIndex(i), saved.ValueAtIndex(i));
    }
}

bool Painting::HasSceneEntities() const {
    if (!EntityManager::HasInstance()) return false;
    Array<String> needed;
    needed.Append(CompleteName);
    for (int32_t i = 1; i <= Columns; i++) {
        for (int32_t j = 1; j <= Rows; j++) {
            needed.Append(SlotName(i, j));
            needed.Append(SlotName(i, j) + PlacedSuffix);
        }
    }
    for (int32_t i = 0; i < needed.Size(); i++) {
        if (!EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, needed[i])).IsValid()) {
            Warning("Painting '%s' (%s): no entity '%s' on level '%s'; the game is not started.\n", name.AsCharPtr(),
                    guid.AsString().AsCharPtr(), needed[i].AsCharPtr(), gameLevel.AsCharPtr());
            return false;
        }
    }
    return true;
}

// --- the drags ------------------------------------------------------------------------------

void Painting::OnStartDrag() {
    RefPtr<Game::Entity> hotspot = FindHotspotUnderPointer();
    if (!hotspot.IsValid()) return;
    RefPtr<Game::Entity> piece = FindPieceUnderPointer(Topmost);
    if (!piece.IsValid()) return;
    dragStartHotspot = hotspot->GetString(Attr::Name);
    const String& pieceName = piece->GetString(Attr::Name);
    const int32_t index = slotPlaced.FindIndex(pieceName);
    if (index != -1 && slotPlaced.ValueAtIndex(index)) {
        SetEntityVisible(pieceName + PlacedSuffix, false);
        SetEntityVisible(pieceName, true);
        slotPlaced.ValueAtIndex(index) = false;
        placedCount--;
    }
}

void Painting::OnStopDrag(const Guid& dragged) {
    // The released piece stays in front of the one it was dropped on, as it lay while it
    // followed the mouse: the topmost piece is the one the player carried.
    if (dragged.IsValid() && EntityManager::HasInstance()) {
        RefPtr<Game::Entity> carried = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, dragged));
        if (carried.IsValid() && IsSlotName(carried->GetString(Attr::Name)) && carried->HasAttr(Attr::Transform)) {
            matrix44 transform = carried->GetMatrix44(Attr::Transform);
            float4 position = transform.get_position();
            if (position.z() < ReleasedDepth) {
                position.z() = ReleasedDepth;
                transform.set_position(position);
                carried->SetMatrix44(Attr::Transform, transform);
            }
        }
    }
    RefPtr<Game::Entity> lowest = FindPieceUnderPointer(Lowest);
    if (!lowest.IsValid()) return;
    const String lowName = lowest->GetString(Attr::Name);
    // Only the picture's pieces take part (an in-place picture under the pointer does not).
    if (!IsSlotName(lowName)) return;
    RefPtr<Game::Entity> hotspot = FindHotspotUnderPointer();
    if (!hotspot.IsValid()) {
        if (placements.Contains(lowName)) {
            SlidePieceToHotspot(lowName, dragStartHotspot);
        } else if (RefPtr<Game::Entity> top = FindPieceUnderPointer(Topmost)) {
            if (IsSlotName(top->GetString(Attr::Name))) SlidePieceToHotspot(top->GetString(Attr::Name), dragStartHotspot);
        }
        return;
    }
    RefPtr<Game::Entity> top = FindPieceUnderPointer(Topmost);
    if (!top.IsValid()) return;
    const String topName = top->GetString(Attr::Name);
    // Without a recorded start there is no place to send the other piece to.
    if (!IsSlotName(topName) || dragStartHotspot.IsEmpty()) return;
    const String hotspotName = hotspot->GetString(Attr::Name);
    const int32_t index = slotPlaced.FindIndex(lowName);
    if (index != -1 && slotPlaced.ValueAtIndex(index)) {
        SetEntityVisible(lowName, true);
        SetEntityVisible(lowName + PlacedSuffix, false);
        slotPlaced.ValueAtIndex(index) = false;
    }
    const String start = dragStartHotspot;
    PlacePieceOnHotspot(lowName, start);
    PlacePieceOnHotspot(topName, hotspotName);
    CheckPiecePlacement(topName, hotspotName);
    CheckPiecePlacement(lowName, start);
    dragStartHotspot = String();
}

void Painting::OnDrop() {
    RefPtr<Game::Entity> piece = FindPieceUnderPointer(Topmost);
    RefPtr<Game::Entity> hotspot = FindHotspotUnderPointer();
    if (!piece.IsValid() || !hotspot.IsValid() || !IsSlotName(piece->GetString(Attr::Name))) return;
    PlacePieceOnHotspot(piece->GetString(Attr::Name), hotspot->GetString(Attr::Name));
}

// --- the finders ----------------------------------------------------------------------------

RefPtr<Game::Entity> Painting::FindHotspotUnderPointer() const {
    CollectCandidates();
    for (int32_t i = 0; i < pickHits.Size(); i++) {
        if (pickHits[i].hotspot) return RefPtr<Game::Entity>(pickHits[i].entity);
    }
    return RefPtr<Game::Entity>();
}

RefPtr<Game::Entity> Painting::FindPieceUnderPointer(PickMode mode) const {
    CollectCandidates();
    const PickHit* choice = nullptr;
    for (int32_t i = 0; i < pickHits.Size(); i++) {
        const PickHit& hit = pickHits[i];
        if (hit.hotspot) continue;
        if (choice == nullptr || (mode == Topmost ? hit.depth > choice->depth : !(choice->depth < hit.depth))) choice = &hit;
    }
    return choice != nullptr ? RefPtr<Game::Entity>(choice->entity) : RefPtr<Game::Entity>();
}

// --- moving and judging pieces --------------------------------------------------------------

void Painting::PlacePieceOnHotspot(const String& piece, const String& hotspot) {
    RefPtr<Game::Entity> pieceEntity = FindNamed(piece);
    RefPtr<Game::Entity> hotspotEntity = FindNamed(hotspot);
    if (!pieceEntity.IsValid() || !hotspotEntity.IsValid()) return;
    matrix44 transform = hotspotEntity->GetMatrix44(Attr::Transform);
    float4 position = transform.get_position();
    position.z() = PieceDepth;
    transform.set_position(position);
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(transform);
    SendToPainting(pieceEntity.Get(), update.Cast<Messaging::Message>());
    pieceEntity->SetMatrix44(Attr::Transform, transform);
    Exclude(FindHotspotUnderPointer());
    if (placements.Contains(piece)) {
        placements[piece] = hotspot;
    } else {
        placements.Add(piece, hotspot);
    }
}

void Painting::CheckPiecePlacement(const String& piece, const String& hotspot) {
    if (!Contains(hotspot, piece)) return;
    RefPtr<Game::Entity> pieceEntity = FindNamed(piece);
    if (!pieceEntity.IsValid()) return;
    SetEntityVisible(piece, false);
    SetEntityEnabled(piece, false);
    SetEntityEnabled(hotspot, false);
    SetEntityVisible(piece + PlacedSuffix, true);
    const int32_t index = slotPlaced.FindIndex(piece);
    if (index != -1) {
        if (!slotPlaced.ValueAtIndex(index)) placedCount++;
        slotPlaced.ValueAtIndex(index) = true;
    }
    Exclude(pieceEntity);
    if (IsComplete()) Finish();
}

void Painting::SlidePieceToHotspot(const String& piece, const String& hotspot) {
    if (piece.IsEmpty() || hotspot.IsEmpty()) return;
    RefPtr<Game::Entity> pieceEntity = FindNamed(piece);
    RefPtr<Game::Entity> hotspotEntity = FindNamed(hotspot);
    if (!pieceEntity.IsValid() || !hotspotEntity.IsValid()) return;
    const float4 from = pieceEntity->GetMatrix44(Attr::Transform).get_position();
    const float4 to = hotspotEntity->GetMatrix44(Attr::Transform).get_position();
    RefPtr<Q2DGraphicsFeature::SetPosition> slide = Q2DGraphicsFeature::SetPosition::Create();
    slide->animationId.Generate();
    slide->start = float2(from.x(), from.y());
    slide->end = float2(to.x(), to.y());
    slide->time = SlideTime;
    slide->elapsed = 0.0f;
    slide->isCurve = false;
    SendToPainting(pieceEntity.Get(), slide.Cast<Messaging::Message>());
    if (pieceEntity->HasAttr(Attr::Draggable)) pieceEntity->SetBool(Attr::Draggable, true);
    CheckPiecePlacement(piece, hotspot);
}

// --- entity helpers -------------------------------------------------------------------------

RefPtr<Game::Entity> Painting::FindNamed(const String& entityName) const {
    RefPtr<Game::Entity> entity;
    if (EntityManager::HasInstance()) entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, entityName));
    if (!entity.IsValid()) {
        Warning("Painting '%s': no entity '%s' on the level.\n", name.AsCharPtr(), entityName.AsCharPtr());
    }
    return entity;
}

void Painting::SetEntityVisible(const String& entityName, bool visible) {
    RefPtr<Game::Entity> entity = FindNamed(entityName);
    if (!entity.IsValid()) return;
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    show->visible = visible;
    show->guid = entity->GetGuid(Attr::Guid);
    show->faded = false;
    SendToPainting(entity.Get(), show.Cast<Messaging::Message>());
    if (entity->HasAttr(Attr::Container) && entity->GetGuid(Attr::Container).IsValid()) {
        RefPtr<Game::Entity> container =
            EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, entity->GetGuid(Attr::Container)));
        if (container.IsValid()) SendToPainting(container.Get(), show.Cast<Messaging::Message>());
    }
    entity->SetBool(Attr::Q2DVisible, visible);
}

void Painting::SetEntityEnabled(const String& entityName, bool enabled) {
    RefPtr<Game::Entity> entity = FindNamed(entityName);
    if (!entity.IsValid()) return;
    if (entity->HasAttr(Attr::Draggable)) entity->SetBool(Attr::Draggable, enabled);
    RefPtr<Actions::SetEnable> enable = Actions::SetEnable::Create();
    enable->SetTarget(entity->GetGuid(Attr::Guid));
    enable->state = enabled;
    enable->isInternal = false;
    SendToPainting(entity.Get(), enable.Cast<Messaging::Message>());
    entity->SetBool(Attr::Q2DEnabled, enabled);
}
