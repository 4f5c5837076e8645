#include "scene2d/q2dinputmanager.h"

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

// Column positions of the attributes the hit test reads, looked up once per value table
// (candidates come table by table).
struct HitColumns {
    const Db::ValueTable* table = nullptr;
    int32_t transform = -1;
    int32_t size = -1;
    int32_t mask = -1;

    void For(const Db::ValueTable* t) {
        if (t == table) return;
        table = t;
        transform = t->GetColumnIndex(Attr::Transform);
        size = t->GetColumnIndex(Attr::Q2DInputSize);
        mask = t->GetColumnIndex(Attr::Q2DInputClickMask);
    }
};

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
}

void Q2DInputManager::OnSave() {
    if (draggedEntity_.IsValid()) CancelDrag(true);
    excludedEntities.Clear();
}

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

// The candidates in the order of the entity manager's lookups (the enabled entities by the
// attribute index's categories, then the disabled visible ones by category order), read
// straight from the loaded instance tables: this runs every frame and allocates nothing
// once the list has grown.
void Q2DInputManager::CandidatesInto(Array<Game::Entity*>& out) {
    out.Clear();
    if (!EntityManager::HasInstance() || !CategoryManager::HasInstance()) return;
    CategoryManager* categories = CategoryManager::Instance();
    auto scan = [&out](const Db::ValueTable* values, bool enabled) {
        // A category without the scene's columns holds no clickable entity.
        if (!values->HasColumn(Attr::Q2DEnabled) || (!enabled && !values->HasColumn(Attr::Q2DVisible))) return;
        const int32_t enabledColumn = values->GetColumnIndex(Attr::Q2DEnabled);
        const int32_t visibleColumn = enabled ? -1 : values->GetColumnIndex(Attr::Q2DVisible);
        if (values->GetColumnValueType(enabledColumn) != Attr::BoolType) return;
        if (!enabled && values->GetColumnValueType(visibleColumn) != Attr::BoolType) return;
        const int32_t rows = values->GetNumRows();
        for (int32_t row = 0; row < rows; row++) {
            if (values->IsRowDeleted(row) || values->GetBool(enabledColumn, row) != enabled) continue;
            if (!enabled && !values->GetBool(visibleColumn, row)) continue;
            auto* object = static_cast<Core::RefCounted*>(values->GetRowUserData(row));
            if (object != nullptr && object->IsA(Game::Entity::RTTI)) out.Append(static_cast<Game::Entity*>(object));
        }
    };
    const Array<int32_t> indexed = categories->GetCategoriesForAttr(Attr::Q2DEnabled);
    for (int32_t i = 0; i < indexed.Size(); i++) {
        const CategoryManager::Category& category = categories->GetCategoryByIndex(indexed[i]);
        if (category.instances.IsValid()) scan(category.instances->GetValueTable().Get(), true);
    }
    for (int32_t c = 0; c < categories->GetNumCategories(); c++) {
        const CategoryManager::Category& category = categories->GetCategoryByIndex(c);
        if (category.instances.IsValid()) scan(category.instances->GetValueTable().Get(), false);
    }
}

bool Q2DInputManager::IsExcluded(const Game::Entity* entity) const {
    for (int32_t i = 0; i < excludedEntities.Size(); i++) {
        if (excludedEntities[i].Get() == entity) return true;
    }
    return false;
}

RefPtr<Game::Entity> Q2DInputManager::HitTest(float x, float y) {
    CandidatesInto(candidates_);
    MaskManager* masks = MaskManager::Instance();
    static const String noMask;
    HitColumns columns;
    float bestDepth = NoDepth;
    Game::Entity* result = nullptr;
    for (int32_t i = 0; i < candidates_.Size(); i++) {
        Game::Entity* entity = candidates_[i];
        if (entity == nullptr || entity == draggedEntity_.Get()) continue;
        if (IsUnpickableCategory(entity->GetCategory())) continue;
        if (!excludedEntities.IsEmpty() && IsExcluded(entity)) continue;
        const Db::ValueTable* table = entity->GetValueTable().Get();
        if (table == nullptr) continue;
        columns.For(table);
        if (columns.transform == -1 || columns.size == -1) continue;
        const int32_t row = entity->GetRow();
        const float4 t = table->GetMatrix44(columns.transform, row).get_position();
        // Equal depths pass, so the last candidate at the highest depth wins.
        if (t.z() < bestDepth) continue;
        const float4 size = table->GetFloat4(columns.size, row);
        if (!(size.x() > 0.0f) || !(size.y() > 0.0f)) continue;
        if (!(t.x() <= x && x < t.x() + size.x() && t.y() <= y && y < t.y() + size.y())) continue;
        if (masks != nullptr) {
            const String& mask = columns.mask != -1 ? table->GetString(columns.mask, row) : noMask;
            if (!masks->HitTest(x - t.x(), y - t.y(), mask)) continue;
        }
        result = entity;
        bestDepth = t.z();
    }
    candidates_.Clear();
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
    Q2D::SendToManager(InterfaceManagerClass, Q2DGameFeature::HidePauseScreen::Create());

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

    // 9. Hit test and cursor.
    RefPtr<Game::Entity> hit = HitTest(mouse.x, mouse.y);
    if (!cursorTaken) partners->CursorForEntity(hit.Get());

    // 10. Hover.
    if (hit != underMouse_ || partners->MessageWindowsTestMouse(mouse.x, mouse.y, false)) {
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
        // 11. Buttons over an entity.
        if (mouse.leftDown) {
            pressedEntity_ = hit;
        } else if (mouse.leftUp) {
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

    // 13. The dragged entity follows the mouse, centred, in front of everything.
    if (draggedEntity_.IsValid()) {
        const Game::Entity* dragged = draggedEntity_.Get();
        const float4 size =
            dragged->HasAttr(Attr::NormalSize) ? dragged->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
        matrix44 follow;
        follow.set_position(float4(mouse.x - size.x() / 2.0f, mouse.y - size.y() / 2.0f, DragDepth, 1.0f));
        RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
        update->SetMatrix(follow);
        SendTo(draggedEntity_.Get(), update.Cast<Messaging::Message>());
    }
}

void Q2DInputManager::SendClick() {
    RefPtr<Game::Entity> entity = pressedEntity_;
    if (!entity.IsValid()) return;
    if (entity->GetCategory() == "Quad") {
        SendEmptyClick();
        return;
    }
    emptyPressed = false;
    RefPtr<Q2DInputFeature::Clicked> clicked = Q2DInputFeature::Clicked::Create();
    clicked->guid = entity->GetGuid(Attr::Guid);
    SendTo(entity.Get(), clicked.Cast<Messaging::Message>());
    if (entity->HasAttr(Attr::Container) && EntityManager::HasInstance()) {
        const Guid container = entity->GetGuid(Attr::Container);
        RefPtr<Game::Entity> holder =
            EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, container));
        if (holder.IsValid()) {
            RefPtr<Q2DInputFeature::Clicked> second = Q2DInputFeature::Clicked::Create();
            second->guid = container;
            SendTo(holder.Get(), second.Cast<Messaging::Message>());
        }
    }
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
