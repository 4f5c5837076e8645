// Actions::SetTask: shows, enables and opens the task button: SetTask to the interface
// manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetTask : public Action {
    VANTRIS_DECLARE_CLASS(SetTask)
    VANTRIS_DECLARE_MSGID

    SetTask();
    ~SetTask() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool visible;
    bool enabled;
    bool opened;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetTask);
