/*
 * Moves an entity from start to end over "time", along a straight line or a curve given by two
 * control points. Execute sends one SetPosition request per run, tagged with a fresh Guid, and
 * isSent stops it from resending on later frames. With "sequence" set, Execute returns true until
 * the graphics property reports that request finished; without it, the action ends at once.
 */
#include "script/actions/setposition.h"

#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "script/partners.h"
#include "script/partners/animationstatus.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetPosition, "ASET", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SetPosition)

namespace Actions {

SetPosition::SetPosition() : startx(0.0f), starty(0.0f), endx(0.0f), endy(0.0f), time(0.0f), elapsed(0.0f), isCurve(false), curveP1X(0.0f), curveP1Y(0.0f), curveP2X(0.0f), curveP2Y(0.0f), sequence(true), isSent(false) {}

SetPosition::~SetPosition() = default;

void SetPosition::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "time", time);
    Script::ScriptArgs::Read(args, "startx", startx);
    Script::ScriptArgs::Read(args, "starty", starty);
    Script::ScriptArgs::Read(args, "endx", endx);
    Script::ScriptArgs::Read(args, "endy", endy);
    Script::ScriptArgs::Read(args, "sequence", sequence);
    Script::ScriptArgs::Read(args, "isCurve", isCurve);
    // Control points are read only for a curve; otherwise they stay zero.
    if (isCurve) {
        Script::ScriptArgs::Read(args, "curveP1X", curveP1X);
        Script::ScriptArgs::Read(args, "curveP1Y", curveP1Y);
        Script::ScriptArgs::Read(args, "curveP2X", curveP2X);
        Script::ScriptArgs::Read(args, "curveP2Y", curveP2Y);
    }
}

bool SetPosition::Execute() {
    if (!entity) return false;
    if (!isSent) {
        RefPtr<Q2DGraphicsFeature::SetPosition> msg = Q2DGraphicsFeature::SetPosition::Create();
        // A new id on each run means the finished check matches this request only, not an earlier
        // one.
        requestId.Generate();
        msg->animationId = requestId;
        msg->start = float2(startx, starty);
        msg->end = float2(endx, endy);
        msg->time = time;
        msg->elapsed = 0.0f;
        msg->curve = float4(curveP1X, curveP1Y, curveP2X, curveP2Y);
        msg->isCurve = isCurve;
        entity->GetDispatcher()->HandleMessage(msg.Get());
        isSent = true;
    }
    // Fire and forget: isSent is cleared so the next run sends again.
    if (!sequence) {
        isSent = false;
        return false;
    }
    if (Game::Property* graphics = Script::Partners::FindProperty(entity.Get(), "Q2DGraphicsFeature::Q2DGraphicsProperty")) {
        Script::AnimationStatus* status = dynamic_cast<Script::AnimationStatus*>(graphics);
        // A graphics property that is not an AnimationStatus ends the wait immediately.
        if (status && !status->IsAnimationFinished(requestId)) return true;
        isSent = false;
        return false;
    }
    Perform();
    isSent = false;
    return false;
}

}  // namespace Actions
