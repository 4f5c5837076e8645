/*
 * Stops the music by sending a StopMusic message with no fields set to the "SoundManager" partner.
 * Its arguments are ignored, and Execute ends in one call.
 */
#include "script/actions/stopmusic.h"

#include "game/messages/q2dgamefeature/stopmusic.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StopMusic, "SPMC", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StopMusic)

namespace Actions {

StopMusic::StopMusic() {}

StopMusic::~StopMusic() = default;

void StopMusic::ParseArgs(const CmdLine& args) {
    (void)args;
}

bool StopMusic::Execute() {
    RefPtr<Q2DGameFeature::StopMusic> msg = Q2DGameFeature::StopMusic::Create();
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
