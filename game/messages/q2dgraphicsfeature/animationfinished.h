// Q2DGraphicsFeature::AnimationFinished: a graphics message.
// Reports the end of an animation.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class AnimationFinished : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(AnimationFinished)
    VANTRIS_DECLARE_MSGID

    AnimationFinished();

    ::Guid animationId;  // the id of the animation that ended
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::AnimationFinished);
