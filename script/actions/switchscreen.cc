/*
 * Asks the base game feature unit to switch to the level named by "target". The entity argument is
 * parsed by the base class but is not used.
 */
#include "script/actions/switchscreen.h"

#include "game/basegamefeatureunit.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SwitchScreen, "ASSN", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SwitchScreen)

namespace Actions {

SwitchScreen::SwitchScreen() {}

SwitchScreen::~SwitchScreen() = default;

void SwitchScreen::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "target", target);
}

bool SwitchScreen::Execute() {
    // An empty target or a missing unit leaves any earlier level request as it was.
    if (!target.IsEmpty() && BaseGameFeatureUnit::HasInstance()) BaseGameFeatureUnit::Instance()->SetLevelToSwitch(target);
    return false;
}

}  // namespace Actions
