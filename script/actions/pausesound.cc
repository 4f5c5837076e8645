/*
 * Sends one PauseSound message carrying the resume flag and the sound category to the sound
 * manager, and finishes in the same call.
 */
#include "script/actions/pausesound.h"

#include "game/messages/q2dgamefeature/pausesound.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::PauseSound, "PASN", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::PauseSound)

namespace Actions {

// With no arguments, the action pauses the "effect" category.
PauseSound::PauseSound() : resume(false), type("effect") {}

PauseSound::~PauseSound() = default;

void PauseSound::ParseArgs(const CmdLine& args) {
    // The script key "continue" fills resume; when it is true the sound resumes instead of
    // pausing.
    Script::ScriptArgs::Read(args, "continue", resume);
    Script::ScriptArgs::Read(args, "type", type);
}

bool PauseSound::Execute() {
    RefPtr<Q2DGameFeature::PauseSound> msg = Q2DGameFeature::PauseSound::Create();
    msg->resume = resume;
    msg->category = type;
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
