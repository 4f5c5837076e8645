/*
 * Starts a fixed motion on the entity once per run: a Move message lasting 4 seconds with an x
 * offset of -30. It then keeps returning true until the graphics property reports that this
 * animation id has finished.
 */
#include "script/actions/move.h"

#include "game/messages/q2dgraphicsfeature/move.h"
#include "script/partners.h"
#include "script/partners/animationstatus.h"

VANTRIS_IMPLEMENT_CLASS(Actions::Move, "AMOV", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::Move)

namespace Actions {

Move::Move() : started(false) {}

Move::~Move() = default;

bool Move::Execute() {
    if (!entity) return false;
    if (!started) {
        RefPtr<Q2DGraphicsFeature::Move> msg = Q2DGraphicsFeature::Move::Create();
        // A new id on each run lets the status check tell this run's animation apart from earlier
        // ones.
        animationId.Generate();
        msg->time = 4.0f;
        msg->elapsed = 0.0f;
        msg->animationId = animationId;
        msg->offsetX = -30.0f;
        msg->offsetY = 0.0f;
        entity->GetDispatcher()->HandleMessage(msg.Get());
        started = true;
    }
    auto* status = Script::Partners::FindPropertyAs<Script::AnimationStatus>(entity.Get(), "Q2DGraphicsFeature::Q2DGraphicsProperty");
    // Without the graphics property there is nothing to wait on, so the action ends.
    if (status && !status->IsAnimationFinished(animationId)) return true;
    // Cleared so that the next Execute after completion starts the motion again.
    started = false;
    return false;
}

}  // namespace Actions
