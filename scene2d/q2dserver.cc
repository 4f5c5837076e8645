/*
 * Keeps the scene's stages in an array with a map from name to array position, plus a flat
 * registry that entities join and leave themselves. OnFrame runs every stage's update pass but
 * renders only the default stage, the first one created. Unregistering uses the index stored in
 * the entity for constant-time removal and falls back to a search when that index is stale. Hiding
 * records the ids of the entities it hid, so restoring shows only those, found again through the
 * registry.
 */
#include "scene2d/q2dserver.h"

#include <utility>

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DServer, "WDSV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Q2D::Q2DServer)

namespace Q2D {

Q2DServer::Q2DServer() : isOpen_(false), frameCount_(0) { VANTRIS_CONSTRUCT_SINGLETON }

Q2DServer::~Q2DServer() { VANTRIS_DESTRUCT_SINGLETON }

void Q2DServer::Open() {
    isOpen_ = true;
    frameCount_ = 0;
}

void Q2DServer::Close() {
    for (int32_t i = 0; i < stages_.Size(); i++) stages_[i]->Close();
    stages_.Clear();
    stageIndex_.Clear();
    isOpen_ = false;
}

RefPtr<Q2DStage> Q2DServer::CreateStage(const String& name) {
    RefPtr<Q2DStage> stage = Q2DStage::Create();
    stage->SetName(name);
    stage->Open();
    stages_.Append(stage);
    // The map stores array positions, which stay right only while earlier stages stay put;
    // RemoveStage rebuilds it.
    stageIndex_.Add(name, stages_.Size() - 1);
    if (!defaultStage_.IsValid()) defaultStage_ = stage;
    return stage;
}

void Q2DServer::RemoveStage(const RefPtr<Q2DStage>& stage) {
    // The local reference keeps the stage alive through Close even when the caller passed the
    // array's own element.
    RefPtr<Q2DStage> keep = stage;
    const int32_t index = stages_.FindIndex(keep);
    if (index == -1) return;
    stages_.EraseIndex(index);
    // Rebuilt so that later stages keep correct positions.
    stageIndex_.Clear();
    for (int32_t i = 0; i < stages_.Size(); i++) stageIndex_.Add(stages_[i]->GetName(), i);
    keep->Close();
}

RefPtr<Q2DStage> Q2DServer::GetStage(const String& name) const {
    const int32_t index = stageIndex_.FindIndex(name);
    if (index == -1) return RefPtr<Q2DStage>();
    return stages_[stageIndex_.ValueAtIndex(index)];
}

bool Q2DServer::HasStage(const String& name) const { return stageIndex_.Contains(name); }

void Q2DServer::OnFrame() {
    for (int32_t i = 0; i < stages_.Size(); i++) stages_[i]->UpdateEntities();
    if (defaultStage_.IsValid()) defaultStage_->RenderEntities();
    frameCount_++;
}

void Q2DServer::UnregisterEntity(const Q2DEntity* entity) {
    int32_t i = entity->registryIndex_;
    // The stored index is checked against the array because registering an entity twice overwrites
    // its index with the later position.
    if (i < 0 || i >= entities_.Size() || entities_[i].Get() != entity) {
        // Registered more than once: the other entries are searched from the back, where
        // the entities that come and go (click and hint effects) are.
        for (i = entities_.Size() - 1; i >= 0 && entities_[i].Get() != entity; i--) {
        }
        if (i < 0) return;
    }
    entity->registryIndex_ = -1;
    const int32_t last = entities_.Size() - 1;
    // The last entry's reference moves into the place: only the leaving one is released.
    if (i != last) {
        entities_[i] = std::move(entities_[last]);
        // The index changes only if it pointed at the last slot: with five entries, removing index
        // 1 moves entry 4 into slot 1 and sets its index from 4 to 1.
        if (entities_[i]->registryIndex_ == last) entities_[i]->registryIndex_ = i;
    }
    entities_.EraseIndex(last);
}

bool Q2DServer::HasEntity(int32_t id) const { return FindEntity(id).IsValid(); }

RefPtr<Q2DEntity> Q2DServer::FindEntity(int32_t id) const {
    for (int32_t i = 0; i < entities_.Size(); i++) {
        if (entities_[i]->GetId() == id) return entities_[i];
    }
    return RefPtr<Q2DEntity>();
}

void Q2DServer::HideAllEntities() {
    for (int32_t s = 0; s < stages_.Size(); s++) {
        // The loop walks a copy of the list, so changes to the stage's list during SetVisible do
        // not shift it.
        const Array<RefPtr<Q2DEntity>> entities = stages_[s]->GetEntities();
        for (int32_t i = 0; i < entities.Size(); i++) {
            if (entities[i].IsValid() && entities[i]->IsVisible()) {
                hiddenIds_.Append(entities[i]->GetId());
                entities[i]->SetVisible(false);
            }
        }
    }
}

void Q2DServer::RestoreHiddenEntities() {
    for (int32_t i = 0; i < hiddenIds_.Size(); i++) {
        // An id that is no longer registered is skipped.
        RefPtr<Q2DEntity> entity = FindEntity(hiddenIds_[i]);
        if (entity.IsValid()) entity->SetVisible(true);
    }
    hiddenIds_.Clear();
}

}  // namespace Q2D
