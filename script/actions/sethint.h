// Actions::SetHint: shows and enables the hint button: SetHint to the interface manager.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetHint : public Action {
    VANTRIS_DECLARE_CLASS(SetHint)
    VANTRIS_DECLARE_MSGID

    SetHint();
    ~SetHint() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool visible;
    bool enabled;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetHint);
