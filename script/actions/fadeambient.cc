/*
 * Sends the sound manager a FadeAmbient message built from the "louder" flag and the "percent"
 * value. The step ends in the same frame.
 */
#include "script/actions/fadeambient.h"

#include "game/messages/q2dgamefeature/fadeambient.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::FadeAmbient, "FDAM", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::FadeAmbient)

namespace Actions {

FadeAmbient::FadeAmbient() : louder(false), percent(0) {}

FadeAmbient::~FadeAmbient() = default;

void FadeAmbient::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "louder", louder);
    Script::ScriptArgs::Read(args, "percent", percent);
}

bool FadeAmbient::Execute() {
    RefPtr<Q2DGameFeature::FadeAmbient> msg = Q2DGameFeature::FadeAmbient::Create();
    msg->louder = louder;
    // The percent value is passed on unchanged with no range check here; for example, 150 is sent
    // as 150.
    msg->percent = percent;
    Script::Partners::Send("SoundManager", msg.Get());
    return false;
}

}  // namespace Actions
