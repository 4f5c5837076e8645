// Actions::SetEnable: enables or disables its entity by sending itself to the entity,
// whose properties read state. Containers build it themselves with isInternal set.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class SetEnable : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(SetEnable)
    VANTRIS_DECLARE_MSGID

    SetEnable();
    ~SetEnable() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;
    /// The target entity's Guid, for senders that build the message in code.
    void SetTarget(const Guid& target) { entityGuid = target; }

    bool state;
    /// Set by container properties that send it to their members; false for script lines.
    bool isInternal;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetEnable);
