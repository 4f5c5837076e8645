// Actions::AddTask: starts a game task; Finish (the trigger finishing its steps at once)
// starts it too.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class AddTask : public Action {
    VANTRIS_DECLARE_CLASS(AddTask)
    VANTRIS_DECLARE_MSGID

    AddTask();
    ~AddTask() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    Guid task;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::AddTask);
