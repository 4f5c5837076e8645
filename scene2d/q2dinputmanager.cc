#include "scene2d/q2dinputmanager.h"

#include <algorithm>
#include <cstring>

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/categorymanager.h"
#include "game/entitymanager.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/hidepausescreen.h"
#include "game/messages/q2dgamefeature/showpausescreen.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/emptyclick.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "scene2d/maskmanager.h"
#include "scene2d/partnerlookup.h"
#include "scene2d/scenepartners.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputManager, "Q2IM", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(Q2DInputManager)

namespace {

const char* const InterfaceManagerClass = "InterfaceManagerBase";
const char* const SoundManagerClass = "SoundManager";
constexpr float DragDepth = 1510000.0f;
constexpr float NoDepth = -1000000.0f;

// Categories the hit test never picks. Sorted out by the first letter before any full
// comparison: this runs for every candidate of every frame.
bool IsUnpickableCategory(const String& category) {
    const char* text = category.AsCharPtr();
    switch (text[0]) {
        case 'P': return category == "Particle" || category == "Picto";
        case 'C': return category == "Container" || category == "Closeup";
        case 'H': return category == "Hint";
        case 'A': return category == "Anchor";
        default: return false;
    }
}

// A category whose table the hit test walks.
bool IsScanned(const CategoryManager::Category& category) {
    return category.instances.IsValid() && !IsUnpickableCategory(category.name);
}

bool Accepts(Game::Entity* entity, const Messaging::Id& id) {
    return entity->GetDispatcher()->GetAcceptedMessages().BinarySearchIndex(&id) != -1;
}

void SendTo(Game::Entity* entity, const RefPtr<Messaging::Message>& msg) {
    entity->GetDispatcher()->HandleMessage(msg);
}

}  // namespace

Q2DInputManager::Q2DInputManager()
    : isBlocked(false), emptyPressed(false), isMuted_(false), draggedDepth_(10000.0f), mouseX_(0.0f), mouseY_(0.0f) {
    VANTRIS_CONSTRUCT_SINGLETON
}

Q2DInputManager::~Q2DInputManager() { VANTRIS_DESTRUCT_SINGLETON }

void Q2DInputManager::OnDeactivate() {
    Game::Manager::OnDeactivate();
    draggedEntity_ = nullptr;
    underMouse_ = nullptr;
    pressedEntity_ = nullptr;
    excludedEntities.Clear();
    tableCandidates_.Clear();
}

void Q2DInputManager::OnSave() {
    if (draggedEntity_.IsValid()) CancelDrag(true);
    excludedEntities.Clear();
}

void Q2DInputManager::OnSaveKeepingLevel() {}

void Q2DInputManager::ExcludeEntity(const RefPtr<Game::Entity>& entity) {
    if (excludedEntities.FindIndex(entity) == -1) excludedEntities.Append(entity);
}

void Q2DInputManager::SendMouseOut(const RefPtr<Game::Entity>& entity) {
    RefPtr<Q2DInputFeature::MouseOut> out = Q2DInputFeature::MouseOut::Create();
    SendTo(entity.Get(), out.Cast<Messaging::Message>());
}

void Q2DInputManager::SetInputEnabled(bool enabled) {
    isMuted_ = !enabled;
    if (isMuted_ && underMouse_.IsValid()) SendMouseOut(underMouse_);
}

RefPtr<Game::Entity> Q2DInputManager::EntityUnderMouse() {
    Q2D::ScenePartners::Mouse mouse;
    if (!Q2D::ScenePartners::Get()->GetMouse(mouse)) return RefPtr<Game::Entity>();
    return HitTest(mouse.x, mouse.y);
}

bool Q2DInputManager::IsExcluded(const Game::Entity* entity) const {
    for (int32_t i = 0; i < excludedEntities.Size(); i++) {
        if (excludedEntities[i].Get() == entity) return true;
    }
    return false;
}

// The candidates are the enabled entities of every category the attribute index lists for
// Q2DEnabled, then the disabled visible ones of every category in category order, each
// table's rows in order (the order of the entity manager's lookups). The result is the
// last candidate at the highest depth, so one pass over a table finds both of its bests
// (enabled, and disabled but visible), and the tables' bests are then taken in candidate
// order, a later one replacing an earlier one at an equal depth.
//
// This runs every frame over every scene entity, so the pass walks a packed copy of the
// candidates' rectangles and depths (a few bytes per entity instead of a whole table row),
// refreshed only when the table changed, and tests the cheap things first: depth, then the
// rectangle; the entity itself and its click mask only for the rows under the point.
namespace {

// Writes of the cells that decide which rows are candidates.
uint64_t FlagWrites(const Db::ValueTable* values, int32_t enabledColumn, int32_t visibleColumn, int32_t sizeColumn) {
    uint64_t writes = 0;
    for (const int32_t column : {enabledColumn, visibleColumn, sizeColumn}) {
        if (column != -1) writes += values->GetColumnWriteCount(column);
    }
    return writes;
}

}  // namespace

void Q2DInputManager::UpdateCandidates(const Db::ValueTable* values, TableCandidates& candidates) {
    if (candidates.serial != values->GetSerial() || candidates.rowChanges != values->GetRowChangeCount() ||
        (candidates.enabledColumn != -1 &&
         candidates.flagWrites != FlagWrites(values, candidates.enabledColumn, candidates.visibleColumn,
                                             candidates.sizeColumn))) {
        PackTable(values, candidates);
    } else if (candidates.transformColumn != -1 &&
               candidates.transformWrites != values->GetColumnWriteCount(candidates.transformColumn)) {
        RefreshRectangles(values, candidates);
    }
}

void Q2DInputManager::PackTable(const Db::ValueTable* values, TableCandidates& candidates) {
    tablePacks_++;
    candidates = TableCandidates{values->GetSerial(), values->GetRowChangeCount(), 0, 0, -1, -1, -1, -1, -1,
                                 std::move(candidates.rows)};
    candidates.rows.Clear();
    if (!values->HasColumn(Attr::Q2DEnabled) || !values->HasColumn(Attr::Transform) ||
        !values->HasColumn(Attr::Q2DInputSize)) {
        return;  // no candidates, or none of them can be hit
    }
    const int32_t enabledColumn = values->GetColumnIndex(Attr::Q2DEnabled);
    const int32_t visibleColumn = values->HasColumn(Attr::Q2DVisible) ? values->GetColumnIndex(Attr::Q2DVisible) : -1;
    const int32_t transformColumn = values->GetColumnIndex(Attr::Transform);
    const int32_t sizeColumn = values->GetColumnIndex(Attr::Q2DInputSize);
    if (values->GetColumnValueType(enabledColumn) != Attr::BoolType ||
        values->GetColumnValueType(transformColumn) != Attr::Matrix44Type ||
        values->GetColumnValueType(sizeColumn) != Attr::Float4Type) {
        return;
    }
    // Without a boolean Q2DVisible no disabled entity of the table is a candidate.
    const bool disabledVisible = visibleColumn != -1 && values->GetColumnValueType(visibleColumn) == Attr::BoolType;
    candidates.enabledColumn = enabledColumn;
    candidates.visibleColumn = disabledVisible ? visibleColumn : -1;
    candidates.transformColumn = transformColumn;
    candidates.sizeColumn = sizeColumn;
    candidates.flagWrites = FlagWrites(values, enabledColumn, candidates.visibleColumn, sizeColumn);
    candidates.transformWrites = values->GetColumnWriteCount(transformColumn);
    candidates.maskColumn =
        values->HasColumn(Attr::Q2DInputClickMask) ? values->GetColumnIndex(Attr::Q2DInputClickMask) : -1;
    const int32_t rows = values->GetNumRows();
    if (rows == 0) return;
    const intptr_t pitch = values->GetRowPitch();
    const uint8_t* enabledCells = static_cast<const uint8_t*>(values->GetValuePtr(enabledColumn, 0));
    const uint8_t* visibleCells =
        disabledVisible ? static_cast<const uint8_t*>(values->GetValuePtr(visibleColumn, 0)) : nullptr;
    // The translation is the matrix's fourth row.
    const uint8_t* translationCells =
        static_cast<const uint8_t*>(values->GetValuePtr(transformColumn, 0)) + 12 * sizeof(float);
    const uint8_t* sizeCells = static_cast<const uint8_t*>(values->GetValuePtr(sizeColumn, 0));
    for (int32_t row = 0; row < rows; row++) {
        const intptr_t at = row * pitch;
        int32_t flag;
        std::memcpy(&flag, enabledCells + at, sizeof flag);
        const bool enabled = flag != 0;
        if (!enabled) {
            if (!disabledVisible) continue;
            std::memcpy(&flag, visibleCells + at, sizeof flag);
            if (flag == 0) continue;
        }
        float size[2];
        std::memcpy(size, sizeCells + at, sizeof size);
        if (!(size[0] > 0.0f) || !(size[1] > 0.0f)) continue;
        if (values->IsRowDeleted(row)) continue;
        auto* object = static_cast<Core::RefCounted*>(values->GetRowUserData(row));
        if (object == nullptr || !object->IsA(Game::Entity::RTTI)) continue;
        float t[3];
        std::memcpy(t, translationCells + at, sizeof t);
        candidates.rows.Append(PackedRow{t[0], t[1], t[0] + size[0], t[1] + size[1], t[2], row, enabled ? 1 : 0});
    }
}

void Q2DInputManager::RefreshRectangles(const Db::ValueTable* values, TableCandidates& candidates) {
    const uint64_t writes = values->GetColumnWriteCount(candidates.transformColumn);
    const uint64_t newWrites = writes - candidates.transformWrites;
    candidates.transformWrites = writes;
    const int32_t count = candidates.rows.Size();
    if (count == 0) return;
    const intptr_t pitch = values->GetRowPitch();
    const uint8_t* translationCells =
        static_cast<const uint8_t*>(values->GetValuePtr(candidates.transformColumn, 0)) + 12 * sizeof(float);
    const uint8_t* sizeCells = static_cast<const uint8_t*>(values->GetValuePtr(candidates.sizeColumn, 0));
    PackedRow* rows = &candidates.rows[0];
    auto refresh = [&](PackedRow& r) {
        const intptr_t at = r.row * pitch;
        float t[3];
        float size[2];
        std::memcpy(t, translationCells + at, sizeof t);
        std::memcpy(size, sizeCells + at, sizeof size);
        r.left = t[0];
        r.top = t[1];
        r.right = t[0] + size[0];
        r.bottom = t[1] + size[1];
        r.depth = t[2];
    };
    if (newWrites > uint64_t(Db::ValueTable::RecentWrites)) {
        for (int32_t i = 0; i < count; i++) refresh(rows[i]);
        return;
    }
    // A few writes: the table names their rows; the packed rows ascend by row.
    for (int32_t back = 1; back <= int32_t(newWrites); back++) {
        const int32_t row = values->GetRecentWriteRow(candidates.transformColumn, back);
        PackedRow* end = rows + count;
        PackedRow* at = std::lower_bound(rows, end, row, [](const PackedRow& r, int32_t v) { return r.row < v; });
        if (at != end && at->row == row) refresh(*at);
    }
}

void Q2DInputManager::ScanTable(const Db::ValueTable* values, float x, float y, TableHits& hits,
                                TableCandidates& candidates) {
    hits = TableHits();
    hits.enabledDepth = hits.visibleDepth = NoDepth;
    UpdateCandidates(values, candidates);
    const int32_t count = candidates.rows.Size();
    if (count == 0) return;
    const PackedRow* rows = &candidates.rows[0];
    MaskManager* masks = MaskManager::Instance();
    for (int32_t i = 0; i < count; i++) {
        const PackedRow& r = rows[i];
        // Equal depths pass, so the last candidate at the highest depth wins.
        if (r.depth < (r.enabled ? hits.enabledDepth : hits.visibleDepth)) continue;
        if (!(r.left <= x && x < r.right && r.top <= y && y < r.bottom)) continue;
        Game::Entity* entity = static_cast<Game::Entity*>(values->GetRowUserData(r.row));
        if (entity == draggedEntity_.Get()) continue;
        if (!excludedEntities.IsEmpty() && IsExcluded(entity)) continue;
        if (masks != nullptr) {
            static const String noMask;
            const String& mask = candidates.maskColumn != -1 ? values->GetString(candidates.maskColumn, r.row) : noMask;
            if (!masks->HitTest(x - r.left, y - r.top, mask)) continue;
        }
        if (r.enabled) {
            hits.enabled = entity;
            hits.enabledDepth = r.depth;
        } else {
            hits.visible = entity;
            hits.visibleDepth = r.depth;
        }
    }
}

void Q2DInputManager::SizeCategoryArrays(int32_t numCategories) {
    // One entry per category, kept from frame to frame.
    while (tableHits_.Size() < numCategories) tableHits_.Append(TableHits());
    while (tableCandidates_.Size() < numCategories) tableCandidates_.Append(TableCandidates());
}

void Q2DInputManager::PrepareHitTables() {
    if (!EntityManager::HasInstance() || !CategoryManager::HasInstance()) return;
    CategoryManager* categories = CategoryManager::Instance();
    const int32_t numCategories = categories->GetNumCategories();
    SizeCategoryArrays(numCategories);
    for (int32_t c = 0; c < numCategories; c++) {
        const CategoryManager::Category& category = categories->GetCategoryByIndex(c);
        if (IsScanned(category)) UpdateCandidates(category.instances->GetValueTable().Get(), tableCandidates_[c]);
    }
}

RefPtr<Game::Entity> Q2DInputManager::HitTest(float x, float y) {
    if (!EntityManager::HasInstance() || !CategoryManager::HasInstance()) return RefPtr<Game::Entity>();
    CategoryManager* categories = CategoryManager::Instance();
    const int32_t numCategories = categories->GetNumCategories();
    SizeCategoryArrays(numCategories);
    for (int32_t c = 0; c < numCategories; c++) {
        const CategoryManager::Category& category = categories->GetCategoryByIndex(c);
        if (!IsScanned(category)) {
            tableHits_[c] = TableHits();
            tableHits_[c].enabledDepth = tableHits_[c].visibleDepth = NoDepth;
        } else {
            ScanTable(category.instances->GetValueTable().Get(), x, y, tableHits_[c], tableCandidates_[c]);
        }
    }
    Game::Entity* result = nullptr;
    float bestDepth = NoDepth;
    const Array<int32_t>& indexed = categories->GetCategoriesForAttr(Attr::Q2DEnabled);
    for (int32_t i = 0; i < indexed.Size(); i++) {
        const TableHits& hits = tableHits_[indexed[i]];
        if (hits.enabled != nullptr && hits.enabledDepth >= bestDepth) {
            result = hits.enabled;
            bestDepth = hits.enabledDepth;
        }
    }
    for (int32_t c = 0; c < numCategories; c++) {
        const TableHits& hits = tableHits_[c];
        if (hits.visible != nullptr && hits.visibleDepth >= bestDepth) {
            result = hits.visible;
            bestDepth = hits.visibleDepth;
        }
    }
    return RefPtr<Game::Entity>(result);
}

void Q2DInputManager::OnBeginFrame() {
    Q2D::ScenePartners* partners = Q2D::ScenePartners::Get();
    // 1. Escape ends a drag.
    if (partners->EscapeWentDown()) CancelDrag(false);

    // 2. Loading screen and mouse.
    const bool loading = partners->IsLoadingScreenShown();
    Q2D::ScenePartners::Mouse mouse;
    if (!partners->GetMouse(mouse)) return;
    mouseX_ = mouse.x;
    mouseY_ = mouse.y;

    // 3. Pause screen while the window has lost the focus.
    if (mouse.focusLost && !loading) {
        Q2D::SendToManager(InterfaceManagerClass, Q2DGameFeature::ShowPauseScreen::Create());
        return;
    }
    Messaging::ReuseAs<Q2DGameFeature::HidePauseScreen>(hidePauseScreen_);
    Q2D::SendToManager(InterfaceManagerClass, hidePauseScreen_);

    // 4. Muted or loading: default cursor only.
    if (isMuted_ || loading) {
        partners->CursorForEntity(nullptr);
        return;
    }

    // 5. A message window takes the click.
    bool consumed = false;
    bool cursorTaken = false;
    if (mouse.leftDown && partners->MessageWindowsTestMouse(mouse.x, mouse.y, true)) {
        partners->SetCursorOverInterface(true);
        cursorTaken = true;
        consumed = true;
    }

    // 6. A window that takes the whole screen.
    if (isBlocked) {
        partners->SetCursorOverInterface(true);
        if (underMouse_.IsValid()) {
            SendMouseOut(underMouse_);
            underMouse_ = nullptr;
        }
        return;
    }

    // 7. Interface windows over the scene.
    const Q2D::ScenePartners::WindowHit window = partners->WindowAt(mouse.x / 1024.0f, mouse.y / 768.0f);
    if (window == Q2D::ScenePartners::WindowTakesMouse) {
        partners->SetCursorOverInterface(true);
        cursorTaken = true;
        if (underMouse_.IsValid()) {
            SendMouseOut(underMouse_);
            underMouse_ = nullptr;
        }
        return;
    }
    partners->SetCursorOverInterface(false);
    const bool windowFound = window != Q2D::ScenePartners::NoWindow;

    // 8.
    if (consumed) return;

    // The carried entity is where the pointer is before this frame's buttons are judged: a
    // release that comes with the move that brought the pointer there drops it there, not
    // where the pointer was a frame earlier. (The hit test never sees it.)
    const bool carrying = draggedEntity_.IsValid();
    if (carrying) FollowMouse(mouse.x, mouse.y);

    // 9. Hit test and cursor.
    RefPtr<Game::Entity> hit = HitTest(mouse.x, mouse.y);
    if (!cursorTaken) partners->CursorForEntity(hit.Get());

    // 10. Hover. A message window over the entity takes the hover from it once; it comes
    // back when the pointer leaves the window. (Sending MouseOut and MouseIn again every
    // frame while the pointer rests on a window made a hotspot's popup hide, show and
    // restart its fade in every frame.)
    if (partners->MessageWindowsTestMouse(mouse.x, mouse.y, false)) {
        if (underMouse_.IsValid()) {
            SendMouseOut(underMouse_);
            underMouse_ = nullptr;
        }
    } else if (hit != underMouse_) {
        if (underMouse_.IsValid()) {
            SendMouseOut(underMouse_);
            underMouse_ = hit;
        }
        if (hit.IsValid()) {
            RefPtr<Q2DInputFeature::MouseIn> in = Q2DInputFeature::MouseIn::Create();
            in->guid = hit->GetGuid(Attr::Guid);
            SendTo(hit.Get(), in.Cast<Messaging::Message>());
            underMouse_ = hit;
            Print("ENT - %s cat: %s is mouse in\n", hit->GetString(Attr::Name).AsCharPtr(),
                  hit->GetCategory().AsCharPtr());
        } else {
            Print("UNDER MOUSE ISNT VALID\n");
        }
    }

    if (hit.IsValid() && !windowFound) {
        // 11. Buttons over an entity. A quick click (a tap, a click with no hold) brings its
        // press and its release before one frame: the press is taken first, then the release.
        if (mouse.leftDown) pressedEntity_ = hit;
        if (mouse.leftUp) {
            if (pressedEntity_ == hit) {
                if (partners->HasCursorItem()) {
                    if (Accepts(hit.Get(), Q2DInputFeature::Drop::Id)) {
                        RefPtr<Q2DInputFeature::Drop> drop = Q2DInputFeature::Drop::Create();
                        drop->sourceGuid = partners->CursorItemGuid();
                        drop->targetGuid = hit->GetGuid(Attr::Guid);
                        SendTo(hit.Get(), drop.Cast<Messaging::Message>());
                    } else if (hit->GetCategory() == "SwitchSpot") {
                        SendClick();
                    } else {
                        partners->ClearCursorItem();
                    }
                } else if (draggedEntity_.IsValid()) {
                    RestoreDraggedDepth();
                    RefPtr<Game::Entity> dragged = draggedEntity_;
                    draggedEntity_ = nullptr;
                    if (Accepts(hit.Get(), Q2DInputFeature::Drop::Id)) {
                        RefPtr<Q2DInputFeature::Drop> drop = Q2DInputFeature::Drop::Create();
                        drop->sourceGuid = dragged->GetGuid(Attr::Guid);
                        drop->sourceName = dragged->GetString(Attr::Name);
                        drop->targetGuid = hit->GetGuid(Attr::Guid);
                        SendTo(hit.Get(), drop.Cast<Messaging::Message>());
                    } else {
                        RefPtr<Q2DInputFeature::StopDrag> stop = Q2DInputFeature::StopDrag::Create();
                        stop->guid = dragged->GetGuid(Attr::Guid);
                        SendTo(dragged.Get(), stop.Cast<Messaging::Message>());
                    }
                } else if (hit->HasAttr(Attr::Draggable) && hit->GetBool(Attr::Draggable)) {
                    draggedEntity_ = hit;
                    draggedDepth_ = hit->GetMatrix44(Attr::Transform).get_position().z();
                    SendTo(hit.Get(), Q2DInputFeature::StartDrag::Create());
                    if (hit->GetCategory() == "HOItem") SendClick();
                } else {
                    SendClick();
                }
            } else {
                CancelDrag(true);
            }
            pressedEntity_ = nullptr;
        }
    } else {
        // 12. Buttons over empty scene or a window that lets the mouse through.
        if (mouse.leftDown) {
            CancelDrag(true);
            if (!windowFound) emptyPressed = true;
        }
        if (mouse.leftUp) SendEmptyClick();
    }

    // 13. A drag that began in this frame follows the mouse at once.
    if (draggedEntity_.IsValid() && !carrying) FollowMouse(mouse.x, mouse.y);
}

void Q2DInputManager::FollowMouse(float x, float y) {
    const Game::Entity* dragged = draggedEntity_.Get();
    const float4 size = dragged->HasAttr(Attr::NormalSize) ? dragged->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    matrix44 follow;
    follow.set_position(float4(x - size.x() / 2.0f, y - size.y() / 2.0f, DragDepth, 1.0f));
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(follow);
    SendTo(draggedEntity_.Get(), update.Cast<Messaging::Message>());
}

void Q2DInputManager::SendClick() {
    RefPtr<Game::Entity> entity = pressedEntity_;
    if (!entity.IsValid()) return;
    if (entity->GetCategory() == "Quad") {
        SendEmptyClick();
        return;
    }
    emptyPressed = false;
    SendTo(entity.Get(), NextClick(entity->GetGuid(Attr::Guid)));
    if (entity->HasAttr(Attr::Container) && EntityManager::HasInstance()) {
        const Guid container = entity->GetGuid(Attr::Container);
        RefPtr<Game::Entity> holder =
            EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, container));
        if (holder.IsValid()) SendTo(holder.Get(), NextClick(container));
    }
}

const RefPtr<Messaging::Message>& Q2DInputManager::NextClick(const Guid& guid) {
    // A receiver that kept the last click keeps it as it was: a new message is made then.
    auto* clicked = Messaging::ReuseAs<Q2DInputFeature::Clicked>(click_);
    clicked->guid = guid;
    clicked->inInterface = false;
    return click_;
}

void Q2DInputManager::SendEmptyClick() {
    HandleMessage(Q2DInputFeature::EmptyClick::Create());
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = Q2D::ScenePartners::Get()->ConfigString("sounds", "empty_click", "click_empty_2");
    Q2D::SendToManager(SoundManagerClass, effect.Cast<Messaging::Message>());
}

void Q2DInputManager::CancelDrag(bool withoutGuid) {
    Q2D::ScenePartners::Get()->ClearCursorItem();
    if (!draggedEntity_.IsValid()) return;
    RestoreDraggedDepth();
    RefPtr<Game::Entity> dragged = draggedEntity_;
    draggedEntity_ = nullptr;
    RefPtr<Q2DInputFeature::StopDrag> stop = Q2DInputFeature::StopDrag::Create();
    if (!withoutGuid) stop->guid = dragged->GetGuid(Attr::Guid);
    SendTo(dragged.Get(), stop.Cast<Messaging::Message>());
}

void Q2DInputManager::RestoreDraggedDepth() {
    if (!draggedEntity_.IsValid()) return;
    if (BaseGameFeatureUnit::HasInstance()) {
        const String level = BaseGameFeatureUnit::Instance()->GetCurrentLevel();
        // On these levels a dropped entity keeps the follow transform.
        if (level == "painting_milady" || level == "cabinet_books" || level == "3_nezerfield_hall_closeup_2") return;
    }
    matrix44 transform = draggedEntity_->GetMatrix44(Attr::Transform);
    float4 position = transform.get_position();
    position.z() = draggedDepth_;
    transform.set_position(position);
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(transform);
    SendTo(draggedEntity_.Get(), update.Cast<Messaging::Message>());
}
