// Q2DGameFeature::AnimationProperty: moves its entity along position animations itself,
// instead of leaving them to the graphics property. Each SetPosition handed to the entity
// becomes a running animation that moves the entity's centre from its start to its end
// point, on a straight line or along a cubic Bezier curve; when it ends, an
// AnimationFinished with its id goes to the entity. While animations have run, the entity's
// Transform is rebuilt from the current centre every frame; before the first one it is left
// as the level placed it.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "game/property.h"

namespace Q2DGraphicsFeature {
class SetPosition;
}

namespace Q2DGameFeature {

class AnimationProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(AnimationProperty)

    AnimationProperty();
    ~AnimationProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Registers for OnBeginFrame and OnRender.
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Steps every running animation once and rebuilds the Transform.
    void OnBeginFrame() override;
    void OnRender() override;

    int32_t GetNumAnimations() const { return animations.Size(); }
    const float4& GetCentrePosition() const { return centrePosition; }

private:
    /// One frame of the animation; false once it is over.
    bool StepAnimation(Q2DGraphicsFeature::SetPosition& move);
    /// Removes the entry and tells the entity that the animation ended.
    void FinishAt(int32_t index);
    /// Half the picture's width and height (NormalSize); 0 when the category has no such
    /// column.
    float2 HalfSize() const;

    SortedMap<Guid, RefPtr<Messaging::Message>> animations;
    float4 centrePosition;
    // Set by the first animation step: until then the Transform stays as it was loaded.
    bool hasMoved;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::AnimationProperty);
