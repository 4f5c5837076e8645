// Conditions::TriggerCompleted: holds while the trigger "triggerguid" is completed.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class TriggerCompleted : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(TriggerCompleted)
    VANTRIS_DECLARE_MSGID

    TriggerCompleted();
    ~TriggerCompleted() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    // Queried each time it is called, without a latch; false when no TriggersManager exists.
    bool Evaluate() override;

    // Read from the "triggerguid" argument.
    Guid triggerGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::TriggerCompleted);
