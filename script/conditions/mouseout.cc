/*
 * Latches on every MouseOut message its forwarder delivers; no guid is compared. Argument parsing
 * and message registration come from ConditionEntFromArg, with the MouseOut id added. Evaluate
 * returns the flag once and clears it.
 */
#include "script/conditions/mouseout.h"

#include "game/messages/q2dinputfeature/mouseout.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::MouseOut, "MOOT", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::MouseOut)

namespace Conditions {

MouseOut::MouseOut() : fired(false) {}

MouseOut::~MouseOut() = default;

void MouseOut::ParseArgs(const CmdLine& args) {
    ConditionEntFromArg::ParseArgs(args);
}

void MouseOut::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DInputFeature::MouseOut::Id);
}

void MouseOut::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DInputFeature::MouseOut::Id)) return;
    fired = true;
}

bool MouseOut::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
