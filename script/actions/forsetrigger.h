// Actions::ForseTrigger: starts another trigger by its Guid: it runs from its next tick
// (from its first statement when it had ended). "entity" is not read.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class ForseTrigger : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(ForseTrigger)
    VANTRIS_DECLARE_MSGID

    ForseTrigger();
    ~ForseTrigger() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid triggerGuid;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ForseTrigger);
