// Actions::Wait: holds its sequence for "time" seconds of game time (the game clock stands
// still while paused). Ready to wait again once it has ended; its progress is not saved.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class Wait : public Action {
    VANTRIS_DECLARE_CLASS(Wait)
    VANTRIS_DECLARE_MSGID

    Wait();
    ~Wait() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    float duration;
    /// 0 idle, 1 waiting.
    int32_t runState;
    double startTime;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::Wait);
