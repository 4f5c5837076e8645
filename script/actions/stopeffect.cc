/*
 * Stops sound effects by sending a StopEffect message with no fields set to the "SoundManager"
 * partner. Script arguments are ignored, and Execute completes in the same call.
 */
#include "script/actions/stopeffect.h"

#include "game/messages/q2dgamefeature/stopeffect.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StopEffect, "SPEC", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StopEffect)

namespace Actions {

StopEffect::StopEffect() {}

StopEffect::~StopEffect() = default;

void StopEffect::ParseArgs(const CmdLine& args) {
    (void)args;
}

bool StopEffect::Execute() {
    RefPtr<Q2DGameFeature::StopEffect> msg = Q2DGameFeature::StopEffect::Create();
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
