/*
 * Takes no arguments and has ParseArgs read nothing. Execute sends one fresh SetMenu message to
 * the InterfaceManager partner and finishes in the same frame.
 */
#include "script/actions/setmenu.h"

#include "game/messages/q2dgamefeature/setmenu.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetMenu, "SETM", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetMenu)

namespace Actions {

SetMenu::SetMenu() {}

SetMenu::~SetMenu() = default;

void SetMenu::ParseArgs(const CmdLine& args) {
    (void)args;
}

bool SetMenu::Execute() {
    Script::Partners::Send("InterfaceManager", RefPtr<Messaging::Message>(Q2DGameFeature::SetMenu::Create()));
    return false;
}

}  // namespace Actions
