/*
 * A state condition rather than an event latch. Evaluate asks the TriggersManager for the state of
 * triggerGuid on each call, so it keeps returning true while that trigger stays Completed.
 * Arguments are parsed by the base class first, then "triggerguid" is read.
 */
#include "script/conditions/triggercompleted.h"

#include "game/messages/q2dgamefeature/triggercompleted.h"
#include "script/scriptargs.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::TriggerCompleted, "CTCD", Conditions::ConditionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Conditions::TriggerCompleted)

namespace Conditions {

TriggerCompleted::TriggerCompleted() {}

TriggerCompleted::~TriggerCompleted() = default;

void TriggerCompleted::ParseArgs(const CmdLine& args) {
    ConditionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "triggerguid", triggerGuid);
}

void TriggerCompleted::RegisterMessages() {
    ConditionEntFromArg::RegisterMessages();
    forwarder->RegisterMessage(Q2DGameFeature::TriggerCompleted::Id);
}

bool TriggerCompleted::Evaluate() {
    // When no TriggersManager exists, the result is false.
    return TriggersManager::HasInstance() && TriggersManager::Instance()->GetStateByGuid(triggerGuid) == Trigger::Completed;
}

}  // namespace Conditions
