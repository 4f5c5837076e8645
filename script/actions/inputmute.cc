/*
 * Turns mouse input off or back on from a script line: "state" true mutes and false unmutes.
 * "global" chooses between the scene and widget input switches or a message to the mini-games
 * manager. Every path finishes in one Execute.
 */
#include "script/actions/inputmute.h"

#include "game/messages/q2dgamefeature/inputmute.h"
#include "script/partners.h"
#include "script/partners/inputswitchpartner.h"
#include "script/partners/widgetpartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::InputMute, "MUTE", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::InputMute)

namespace Actions {

InputMute::InputMute() : state(false), global(false) {}

InputMute::~InputMute() = default;

void InputMute::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "state", state);
    Script::ScriptArgs::Read(args, "global", global);
}

bool InputMute::Execute() {
    if (global) {
        if (auto* input = Script::Partners::FindAs<Script::InputSwitchPartner>("Q2DInputManager")) {
            // The switches take an enabled flag, so state is inverted: state true disables input.
            input->SetInputEnabled(!state);
        }
        if (auto* widgets = Script::Partners::FindAs<Script::WidgetPartner>("UIManager")) widgets->SetInputOn(!state);
    } else {
        // Without global, state goes into the message unchanged as the mute flag, and the
        // mini-games manager applies it.
        RefPtr<Q2DGameFeature::InputMute> msg = Q2DGameFeature::InputMute::Create();
        msg->mute = state;
        Script::Partners::Send("MiniGamesManager", msg.Get());
    }
    return false;
}

}  // namespace Actions
