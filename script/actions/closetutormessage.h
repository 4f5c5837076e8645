// Actions::CloseTutorMessage: closes the tutorial window: a CloseTutor message to the
// message manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class CloseTutorMessage : public Action {
    VANTRIS_DECLARE_CLASS(CloseTutorMessage)
    VANTRIS_DECLARE_MSGID

    CloseTutorMessage();
    ~CloseTutorMessage() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::CloseTutorMessage);
