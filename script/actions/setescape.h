// Actions::SetEscape: allows or forbids the pause menu: SetEscape to the interface
// manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetEscape : public Action {
    VANTRIS_DECLARE_CLASS(SetEscape)
    VANTRIS_DECLARE_MSGID

    SetEscape();
    ~SetEscape() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool enabled;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetEscape);
