// Actions::QuarvelWorldStartTest: starts the test screen: a StartTest message to the
// interface manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class QuarvelWorldStartTest : public Action {
    VANTRIS_DECLARE_CLASS(QuarvelWorldStartTest)
    VANTRIS_DECLARE_MSGID

    QuarvelWorldStartTest();
    ~QuarvelWorldStartTest() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::QuarvelWorldStartTest);
