/*
 * Starts a music track. Execute sends a StartMusic message, named from the "sound" argument, to
 * the "SoundManager" partner and ends in that same call.
 */
#include "script/actions/startmusic.h"

#include "game/messages/q2dgamefeature/startmusic.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StartMusic, "STMU", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StartMusic)

namespace Actions {

StartMusic::StartMusic() {}

StartMusic::~StartMusic() = default;

void StartMusic::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "sound", sound);
}

bool StartMusic::Execute() {
    RefPtr<Q2DGameFeature::StartMusic> msg = Q2DGameFeature::StartMusic::Create();
    msg->name = sound;
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
