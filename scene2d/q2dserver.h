// Q2D::Q2DServer: owner of the main thread's 2D scene: the named stages (the first one
// created is the default stage, the one drawn), the registry of every scene entity on a
// stage, a frame counter and hiding all entities at once. Created and opened by the 2D
// graphics feature unit, reached through Instance().
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "scene2d/q2dentity.h"
#include "scene2d/q2dstage.h"

namespace Q2D {

class Q2DServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Q2DServer)
    VANTRIS_DECLARE_SINGLETON(Q2DServer)

public:
    Q2DServer();
    ~Q2DServer() override;

    /// Open, frame counter 0.
    void Open();
    /// Closes and drops every stage; the default stage reference stays until destruction.
    void Close();
    bool IsOpen() const { return isOpen_; }

    RefPtr<Q2DStage> CreateStage(const String& name);
    void RemoveStage(const RefPtr<Q2DStage>& stage);
    RefPtr<Q2DStage> GetStage(const String& name) const;
    bool HasStage(const String& name) const;
    const Array<RefPtr<Q2DStage>>& GetStages() const { return stages_; }
    const RefPtr<Q2DStage>& GetDefaultStage() const { return defaultStage_; }

    /// Every stage's update pass, the default stage's render pass, then the frame count.
    void OnFrame();
    int32_t GetFrameCount() const { return frameCount_; }

    /// Appends without a duplicate check; the registry holds a reference. Inline: an
    /// effect registers at every attach.
    void RegisterEntity(Q2DEntity* entity) {
        entity->registryIndex_ = entities_.Size();
        entities_.Append(RefPtr<Q2DEntity>(entity));
    }
    /// Removes the entry by moving the last one into its place.
    void UnregisterEntity(const Q2DEntity* entity);
    bool HasEntity(int32_t id) const;
    RefPtr<Q2DEntity> FindEntity(int32_t id) const;
    const Array<RefPtr<Q2DEntity>>& GetEntities() const { return entities_; }

    /// Hides every visible entity of every stage and remembers it.
    void HideAllEntities();
    /// Shows the remembered entities again.
    void RestoreHiddenEntities();

private:
    Array<RefPtr<Q2DStage>> stages_;
    SortedMap<String, int32_t> stageIndex_;
    RefPtr<Q2DStage> defaultStage_;
    Array<RefPtr<Q2DEntity>> entities_;
    bool isOpen_;
    int32_t frameCount_;
    Array<int32_t> hiddenIds_;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DServer);
