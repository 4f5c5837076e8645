#include "minigames/painting.h"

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
#include "scene2d/q2dinputmanager.h"
#include "scene2d/scenepartners.h"
#include "script/actions/setenable.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Painting, "PAIN", MiniGame)

namespace {

const char* const HotspotMark = "hotspot_";
const char* const PlacedSuffix = "_placed";
const char* const CompleteName = "complete";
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

}  // namespace

/// The candidates under the pointer in pick order (see PointerPickCache::Collect).
void Painting::CollectCandidates() const {
    float px = 0.0f;
    float py = 0.0f;
    if (!MousePosition(px, py)) {
        pickHits.Clear();
        return;
    }
    picks.Collect(px, py, pickHits);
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
        } else if (placements.Contains(names[i])) {
            // A piece lies in one place: a second one would leave the table and the scene apart.
            fault = "a piece named twice";
            culprit = names[i];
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
    // The level's entities are new: the look-ups build their records from them afresh, and
    // no drag or slide of the old ones goes on.
    picks.Clear();
    ForgetDrag();
    // A repeated start (the level loaded again while the game runs) counts afresh.
    slotPlaced.Clear();
    placedCount = 0;
    for (int32_t i = 1; i <= Columns; i++) {
        for (int32_t j = 1; j <= Rows; j++) slotPlaced.Add(SlotName(i, j), false);
    }
    RestoreArrangement();
}

void Painting::OnLevelLoaded() {
    picks.Clear();
    ForgetDrag();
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
    RefPtr<Game::Entity> piece = PieceToCarry();
    if (!piece.IsValid() || !IsSlotName(piece->GetString(Attr::Name))) return;
    const String pieceName = piece->GetString(Attr::Name);
    // The drag starts from the cell the piece lies on in the arrangement, which is not the
    // one under the pointer while the piece still slides back to it. A piece never moved
    // lies where the level put it.
    String start;
    const int32_t placed = placements.FindIndex(pieceName);
    if (placed != -1) {
        start = placements.ValueAtIndex(placed);
    } else if (RefPtr<Game::Entity> hotspot = FindHotspotUnderPointer()) {
        start = hotspot->GetString(Attr::Name);
    }
    if (start.IsEmpty()) return;
    StopSlide(pieceName);
    dragStartHotspot = start;
    carriedPiece = pieceName;
    const int32_t index = slotPlaced.FindIndex(pieceName);
    if (index != -1 && slotPlaced.ValueAtIndex(index)) {
        SetEntityVisible(pieceName + PlacedSuffix, false);
        SetEntityVisible(pieceName, true);
        slotPlaced.ValueAtIndex(index) = false;
        placedCount--;
    }
}

void Painting::OnStopDrag(const Guid& dragged) {
    // The carried piece is the one the message names, else the one picked up.
    String carried = carriedPiece;
    carriedPiece = String();
    if (dragged.IsValid() && EntityManager::HasInstance()) {
        RefPtr<Game::Entity> entity = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, dragged));
        if (entity.IsValid() && IsSlotName(entity->GetString(Attr::Name))) {
            carried = entity->GetString(Attr::Name);
            // The released piece stays in front of the one it was dropped on, as it lay while
            // it followed the mouse.
            if (entity->HasAttr(Attr::Transform)) {
                matrix44 transform = entity->GetMatrix44(Attr::Transform);
                float4 position = transform.get_position();
                if (position.z() < ReleasedDepth) {
                    position.z() = ReleasedDepth;
                    transform.set_position(position);
                    entity->SetMatrix44(Attr::Transform, transform);
                }
            }
        }
    }
    // Without a piece and the cell it came from there is nothing to put back or swap.
    const String start = dragStartHotspot;
    if (carried.IsEmpty() || start.IsEmpty()) return;
    RefPtr<Game::Entity> hotspot = FindHotspotUnderPointer();
    if (!hotspot.IsValid()) {
        SlidePieceToHotspot(carried, start);
        return;
    }
    const String hotspotName = hotspot->GetString(Attr::Name);
    // A drag stopped without naming its piece was cancelled (a press where nothing takes it,
    // a save while the piece is carried): what lies under the pointer then is no drop, and
    // during a save not even the board. A cell whose own piece is in place shows only that
    // piece's picture and takes no other. In both cases the carried piece goes back to the
    // cell it was picked up from.
    if (!dragged.IsValid() || (HoldsPieceInPlace(hotspotName) && hotspotName != start)) {
        PlacePieceOnHotspot(carried, start);
        CheckPiecePlacement(carried, start);
        dragStartHotspot = String();
        return;
    }
    // The piece the arrangement has on the cell goes to the carried piece's cell; judged by
    // the arrangement, not by what is drawn there, which may be a piece sliding past.
    const String other = PieceLyingOn(hotspotName, carried);
    const int32_t index = other.IsEmpty() ? -1 : slotPlaced.FindIndex(other);
    if (index != -1 && slotPlaced.ValueAtIndex(index)) {
        SetEntityVisible(other, true);
        SetEntityVisible(other + PlacedSuffix, false);
        slotPlaced.ValueAtIndex(index) = false;
    }
    if (!other.IsEmpty()) PlacePieceOnHotspot(other, start);
    PlacePieceOnHotspot(carried, hotspotName);
    CheckPiecePlacement(carried, hotspotName);
    if (!other.IsEmpty()) CheckPiecePlacement(other, start);
    dragStartHotspot = String();
}

void Painting::OnDrop() {
    RefPtr<Game::Entity> piece = FindPieceUnderPointer(Topmost);
    RefPtr<Game::Entity> hotspot = FindHotspotUnderPointer();
    if (!piece.IsValid() || !hotspot.IsValid() || !IsSlotName(piece->GetString(Attr::Name))) return;
    PlacePieceOnHotspot(piece->GetString(Attr::Name), hotspot->GetString(Attr::Name));
}

RefPtr<Game::Entity> Painting::PieceToCarry() const {
    if (Q2DInputManager::HasInstance()) {
        const RefPtr<Game::Entity>& dragged = Q2DInputManager::Instance()->GetDraggedEntity();
        if (dragged.IsValid() && IsSlotName(dragged->GetString(Attr::Name))) return dragged;
    }
    return FindPieceUnderPointer(Topmost);
}

String Painting::PieceLyingOn(const String& hotspot, const String& carried) const {
    for (int32_t i = 0; i < placements.Size(); i++) {
        if (placements.ValueAtIndex(i) == hotspot && placements.KeyAtIndex(i) != carried) return placements.KeyAtIndex(i);
    }
    CollectCandidates();
    const PointerPickCache::Hit* choice = nullptr;
    for (int32_t i = 0; i < pickHits.Size(); i++) {
        const PointerPickCache::Hit& hit = pickHits[i];
        if (hit.hotspot) continue;
        const String& pieceName = hit.entity->GetString(Attr::Name);
        if (pieceName == carried || !IsSlotName(pieceName) || placements.Contains(pieceName)) continue;
        if (choice == nullptr || !(choice->depth < hit.depth)) choice = &hit;
    }
    return choice != nullptr ? choice->entity->GetString(Attr::Name) : String();
}

void Painting::StopSlide(const String& piece) {
    const int32_t index = slides.FindIndex(piece);
    if (index == -1) return;
    // Its next step ends it without moving the piece.
    auto* slide = static_cast<Q2DGraphicsFeature::SetPosition*>(slides.ValueAtIndex(index).Get());
    slide->elapsed = slide->time;
    slides.EraseAtIndex(index);
}

void Painting::ForgetDrag() {
    dragStartHotspot = String();
    carriedPiece = String();
    slides.Clear();
}

bool Painting::HoldsPieceInPlace(const String& hotspot) const {
    for (int32_t i = 0; i < slotPlaced.Size(); i++) {
        if (slotPlaced.ValueAtIndex(i) && Contains(hotspot, slotPlaced.KeyAtIndex(i))) return true;
    }
    return false;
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
    const PointerPickCache::Hit* choice = nullptr;
    for (int32_t i = 0; i < pickHits.Size(); i++) {
        const PointerPickCache::Hit& hit = pickHits[i];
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
    StopSlide(piece);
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
    StopSlide(piece);
    slides.Add(piece, slide.Cast<Messaging::Message>());
    SendToPainting(pieceEntity.Get(), slide.Cast<Messaging::Message>());
    // The piece lies there from now on, as far as the arrangement goes.
    if (placements.Contains(piece)) {
        placements[piece] = hotspot;
    } else {
        placements.Add(piece, hotspot);
    }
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
