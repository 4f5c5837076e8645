#include "script/actions/showeffect.h"

#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dstage.h"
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
    if (!started) {
        effect = Q2D::Q2DEffect::Create();
        effect->effectClassName = type;
        effect->layer = 2000000;
        effect->dirty = true;
        if (Q2DGraphicsFeatureUnit::HasInstance() && Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().IsValid()) {
            Q2DGraphicsFeatureUnit::Instance()->GetWorldStage()->AttachEntity(effect.Cast<Q2D::Q2DEntity>());
        }
        started = true;
    }
    // Without a world stage the effect is never drawn and never ends: the action keeps
    // running.
    if (!effect->IsFinished()) return true;
    effect = nullptr;
    started = false;
    return false;
}

}  // namespace Actions
