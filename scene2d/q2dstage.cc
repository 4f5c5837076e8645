#include "scene2d/q2dstage.h"

#include "scene2d/q2dentity.h"
#include "scene2d/scenepartners.h"
#include "scene2d/scenerenderer.h"

#include <utility>

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DStage, "WSTG", Core::RefCounted)

namespace Q2D {

Q2DStage::Q2DStage() = default;

Q2DStage::~Q2DStage() = default;

void Q2DStage::Open() {}

void Q2DStage::Close() {
    updatePass_.KeepAll(entities_);
    entities_.Clear();
    front_ = 0;
}

void Q2DStage::AttachEntity(const RefPtr<Q2DEntity>& entity) { AttachTakenEntity(RefPtr<Q2DEntity>(entity)); }

int32_t Q2DStage::IndexOf(const Q2DEntity* entity) const {
    // From the back: the entities that come and go (effects) are the latest attached.
    int32_t index = entities_.Size() - 1;
    while (index >= front_ && entities_[index].Get() != entity) index--;
    return index >= front_ ? index : -1;
}

void Q2DStage::DropTakenFront() const {
    // Not while a pass walks the list by index.
    if (front_ == 0 || passes_ > 0) return;
    const int32_t kept = entities_.Size() - front_;
    for (int32_t i = 0; i < kept; i++) entities_[i] = std::move(entities_[front_ + i]);
    while (entities_.Size() > kept) entities_.EraseIndex(entities_.Size() - 1);
    front_ = 0;
}

void Q2DStage::AttachTakenEntity(RefPtr<Q2DEntity>&& entity) {
    Q2DEntity* attached = entity.Get();
    entities_.Append(std::move(entity));
    // The list now holds the entity and the stage holds itself: the stage is lent to it
    // without a counted temporary.
    attached->OnAttachToStage(BorrowedRef<Q2DStage>(this));
}

void Q2DStage::RemoveEntity(const RefPtr<Q2DEntity>& entity) { TakeEntity(entity); }

RefPtr<Q2DEntity> Q2DStage::TakeEntity(const RefPtr<Q2DEntity>& entity) {
    if (front_ < entities_.Size() && entities_[front_].Get() == entity.Get()) {
        // The first entity: its entry is emptied and the front moves on (see front_).
        RefPtr<Q2DEntity> taken = std::move(entities_[front_]);
        if (++front_ == entities_.Size()) {
            entities_.Clear();
            front_ = 0;
        }
        taken->OnRemoveFromStage();
        updatePass_.Keep(taken);
        return taken;
    }
    const int32_t index = IndexOf(entity.Get());
    if (index == -1) {
        // Not on this stage: it is still told, held here for the call.
        RefPtr<Q2DEntity> keep = entity;
        keep->OnRemoveFromStage();
        return RefPtr<Q2DEntity>();
    }
    // The list's reference moves out and keeps the entity alive through its removal, even
    // when `entity` is that very list element; the others keep their order.
    RefPtr<Q2DEntity> taken = std::move(entities_[index]);
    entities_.EraseIndex(index);
    taken->OnRemoveFromStage();
    updatePass_.Keep(taken);
    return taken;
}

void Q2DStage::UpdateEntities() {
    if (ScenePartners::Get()->IsPauseScreenShown()) return;
    DropTakenFront();
    // By index against the live size, through plain pointers: counting a reference per
    // entity costs two atomic operations each frame. An update may lead to an entity's
    // removal from the list; RemoveEntity and Close then keep it until the pass ends.
    updatePass_.Enter();
    passes_++;
    for (int32_t i = 0; i < entities_.Size(); i++) {
        Q2DEntity* entity = entities_[i].Get();
        if (entity != nullptr) entity->Update();
    }
    passes_--;
    updatePass_.Leave();
}

void Q2DStage::RenderEntities() {
    if (ScenePartners::Get()->IsPauseScreenShown()) return;
    DropTakenFront();
    // A level's first pass files a record per entity in one go.
    SceneRenderer::Get()->ExpectRecords(entities_.Size());
    passes_++;
    for (int32_t i = 0; i < entities_.Size(); i++) {
        const RefPtr<Q2DEntity>& entity = entities_[i];
        if (entity.IsValid()) entity->Render();
    }
    passes_--;
}

}  // namespace Q2D
