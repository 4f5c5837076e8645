// Actions::CompleteTask: completes a running game task; Finish completes it too.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class CompleteTask : public Action {
    VANTRIS_DECLARE_CLASS(CompleteTask)
    VANTRIS_DECLARE_MSGID

    CompleteTask();
    ~CompleteTask() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    Guid task;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::CompleteTask);
