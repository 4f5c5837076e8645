/*
 * Starts an ambient sound from a script line. ParseArgs reads the name from "sound", and Execute
 * puts it into a new StartAmbient message for the SoundManager partner on every run, finishing in
 * one frame.
 */
#include "script/actions/startambient.h"

#include "game/messages/q2dgamefeature/startambient.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StartAmbient, "STAM", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StartAmbient)

namespace Actions {

StartAmbient::StartAmbient() {}

StartAmbient::~StartAmbient() = default;

void StartAmbient::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "sound", sound);
}

bool StartAmbient::Execute() {
    RefPtr<Q2DGameFeature::StartAmbient> msg = Q2DGameFeature::StartAmbient::Create();
    msg->name = sound;
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
