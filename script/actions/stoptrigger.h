// Actions::StopTrigger: completes a trigger by its Guid (a repeating one is armed again);
// a trigger may stop itself. "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class StopTrigger : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(StopTrigger)
    VANTRIS_DECLARE_MSGID

    StopTrigger();
    ~StopTrigger() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid triggerGuid;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StopTrigger);
