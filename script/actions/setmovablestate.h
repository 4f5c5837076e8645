// Actions::SetMovableState: sends SetMovableState to the movable entity of the given Guid;
// nothing when no entity has it.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetMovableState : public Action {
    VANTRIS_DECLARE_CLASS(SetMovableState)
    VANTRIS_DECLARE_MSGID

    SetMovableState();
    ~SetMovableState() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool state;
    Guid movableGuid;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetMovableState);
