/*
 * Sends its entity a StopAnimation message tagged with a freshly generated request Guid. It then
 * keeps returning true until the graphics property reports that request finished. The started flag
 * makes the message go out only on the first call of a run and is cleared when the run ends, so
 * the next run sends a new request with a new Guid.
 */
#include "script/actions/stopanimation.h"

#include "game/messages/q2dgraphicsfeature/stopanimation.h"
#include "script/partners.h"
#include "script/partners/animationstatus.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StopAnimation, "STAA", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::StopAnimation)

namespace Actions {

StopAnimation::StopAnimation() : stopBlend(false), started(false) {}

StopAnimation::~StopAnimation() = default;

void StopAnimation::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "stopblend", stopBlend);
}

bool StopAnimation::Execute() {
    if (!entity) return false;
    if (!started) {
        RefPtr<Q2DGraphicsFeature::StopAnimation> msg = Q2DGraphicsFeature::StopAnimation::Create();
        requestId.Generate();
        msg->animationId = requestId;
        msg->stopBlend = stopBlend;
        entity->GetDispatcher()->HandleMessage(msg.Get());
        started = true;
    }
    auto* status = Script::Partners::FindPropertyAs<Script::AnimationStatus>(entity.Get(), "Q2DGraphicsFeature::Q2DGraphicsProperty");
    // Without an AnimationStatus on the entity, the action ends at once instead of waiting.
    if (status && !status->IsAnimationFinished(requestId)) return true;
    started = false;
    return false;
}

}  // namespace Actions
