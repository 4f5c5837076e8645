#include "script/actions/showeffect.h"

#include "script/partners.h"
#include "script/partners/effectpartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ShowEffect, "ASHE", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::ShowEffect)

namespace Actions {

ShowEffect::ShowEffect() : started(false) {}

ShowEffect::~ShowEffect() = default;

void ShowEffect::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "type", type);
}

bool ShowEffect::Execute() {
    auto* scene = Script::Partners::FindAs<Script::EffectPartner>("Q2D::Q2DServer");
    if (!started) {
        effect = scene ? scene->StartEffect(type, 2000000) : nullptr;
        started = true;
    }
    // Without a world stage (or the scene) there is no effect, which never reports
    // finished: the action keeps running.
    if (!effect || !scene || !scene->IsEffectFinished(effect.Get())) return true;
    effect = nullptr;
    started = false;
    return false;
}

}  // namespace Actions
