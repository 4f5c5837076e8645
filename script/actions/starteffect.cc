/*
 * Plays a sound effect once. Execute builds a StartEffect message named from the "sound" argument,
 * sends it to the partner registered as "SoundManager", and ends in that same call.
 */
#include "script/actions/starteffect.h"

#include "game/messages/q2dgamefeature/starteffect.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StartEffect, "STEF", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StartEffect)

namespace Actions {

StartEffect::StartEffect() {}

StartEffect::~StartEffect() = default;

void StartEffect::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "sound", sound);
}

bool StartEffect::Execute() {
    RefPtr<Q2DGameFeature::StartEffect> msg = Q2DGameFeature::StartEffect::Create();
    msg->name = sound;
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
