/*
 * Rotates an entity by sending one Rotate message per run to its dispatcher. If "sequence" is set,
 * it then returns true until the graphics property reports that the animation has finished.
 * started stops the message from being sent again while the action is waiting.
 */
#include "script/actions/rotate.h"

#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "script/partners.h"
#include "script/partners/animationstatus.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::Rotate, "AROT", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::Rotate)

namespace Actions {

// keepRotation starts as true and no argument changes it, so every rotation is sent as relative to
// the current one.
Rotate::Rotate() : time(0.0f), sequence(false), angle(0.0f), pivot(0.0f, 0.0f, 0.0f, 1.0f), useOwnPivot(false), keepRotation(true), started(false) {}

Rotate::~Rotate() = default;

void Rotate::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "time", time);
    Script::ScriptArgs::Read(args, "angle", angle);
    Script::ScriptArgs::Read(args, "sequence", sequence);
    Script::ScriptArgs::Read(args, "usemypivot", useOwnPivot);
    // Both pivot coordinates are required; if only one is given, the pivot stays at the origin.
    if (Script::ScriptArgs::Has(args, "pivotX") && Script::ScriptArgs::Has(args, "pivotY")) {
        pivot = float4(Script::ScriptArgs::GetFloat(args, "pivotX"), Script::ScriptArgs::GetFloat(args, "pivotY"), 0.0f, 1.0f);
    }
}

bool Rotate::Execute() {
    if (!entity) return false;
    if (!started) {
        RefPtr<Q2DGraphicsFeature::Rotate> msg = Q2DGraphicsFeature::Rotate::Create();
        // A new id on each run keeps the finished check tied to this rotation.
        animationId.Generate();
        msg->time = time;
        msg->angle = angle;
        msg->elapsed = 0.0f;
        msg->pivot = pivot;
        msg->usePivot = useOwnPivot;
        msg->relative = keepRotation;
        msg->animationId = animationId;
        entity->GetDispatcher()->HandleMessage(msg.Get());
        started = true;
    }
    auto* status = Script::Partners::FindPropertyAs<Script::AnimationStatus>(entity.Get(), "Q2DGraphicsFeature::Q2DGraphicsProperty");
    // Without sequence, the action ends in the same call that starts the rotation, and the
    // rotation plays on by itself.
    if (sequence && status && !status->IsAnimationFinished(animationId)) return true;
    // Reset so that a later run sends a new message.
    started = false;
    return false;
}

}  // namespace Actions
