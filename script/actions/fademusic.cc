/*
 * Sends the sound manager a FadeMusic message built from the "louder" flag and the "percent"
 * value. The step ends in the same frame.
 */
#include "script/actions/fademusic.h"

#include "game/messages/q2dgamefeature/fademusic.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::FadeMusic, "FDMU", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::FadeMusic)

namespace Actions {

FadeMusic::FadeMusic() : louder(false), percent(0) {}

FadeMusic::~FadeMusic() = default;

void FadeMusic::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "louder", louder);
    Script::ScriptArgs::Read(args, "percent", percent);
}

bool FadeMusic::Execute() {
    RefPtr<Q2DGameFeature::FadeMusic> msg = Q2DGameFeature::FadeMusic::Create();
    msg->louder = louder;
    // The percent value is passed on unchanged with no range check here; for example, 150 is sent
    // as 150.
    msg->percent = percent;
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
