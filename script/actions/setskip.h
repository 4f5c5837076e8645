// Actions::SetSkip: shows or hides and enables or disables the skip button: SetSkip to the
// interface manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetSkip : public Action {
    VANTRIS_DECLARE_CLASS(SetSkip)
    VANTRIS_DECLARE_MSGID

    SetSkip();
    ~SetSkip() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool visible;
    bool enabled;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetSkip);
