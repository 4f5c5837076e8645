/*
 * Stops the ambient sound by sending a StopAmbient message with no fields set to the
 * "SoundManager" partner. ParseArgs ignores every argument, and Execute ends in one call.
 */
#include "script/actions/stopambient.h"

#include "game/messages/q2dgamefeature/stopambient.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StopAmbient, "SAMC", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StopAmbient)

namespace Actions {

StopAmbient::StopAmbient() {}

StopAmbient::~StopAmbient() = default;

void StopAmbient::ParseArgs(const CmdLine& args) {
    (void)args;
}

bool StopAmbient::Execute() {
    RefPtr<Q2DGameFeature::StopAmbient> msg = Q2DGameFeature::StopAmbient::Create();
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
