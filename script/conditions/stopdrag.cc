/*
 * Latches when a StopDrag message names the entity parsed from the arguments. Registration goes
 * through ConditionEntFromArg, with the StopDrag id added. Evaluate returns the flag once and
 * clears it.
 */
#include "script/conditions/stopdrag.h"

#include "game/messages/q2dinputfeature/stopdrag.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::StopDrag, "STDR", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::StopDrag)

namespace Conditions {

StopDrag::StopDrag() : fired(false) {}

StopDrag::~StopDrag() = default;

void StopDrag::ParseArgs(const CmdLine& args) {
    entityGuid = ParseEntity(args, false);
}

void StopDrag::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DInputFeature::StopDrag::Id);
}

void StopDrag::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DInputFeature::StopDrag::Id)) return;
    const auto* drag = static_cast<const Q2DInputFeature::StopDrag*>(msg.Get());
    // This early return means a condition whose entityGuid is also invalid never matches a
    // nil-guid message.
    if (!drag->guid.IsValid()) return;
    if (drag->guid == entityGuid) fired = true;
}

bool StopDrag::Evaluate() {
    const bool result = fired;
    fired = false;
    return result;
}

}  // namespace Conditions
