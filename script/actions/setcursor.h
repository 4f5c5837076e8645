// Actions::SetCursor: changes the cursor (SetCursor to the cursor manager), then switches
// the scene's mouse input with "enabled".
#pragma once

#include "script/actions/action.h"

namespace Actions {

class SetCursor : public Action {
    VANTRIS_DECLARE_CLASS(SetCursor)
    VANTRIS_DECLARE_MSGID

    SetCursor();
    ~SetCursor() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String type;
    int32_t offsetX;
    int32_t offsetY;
    bool visible;
    bool enabled;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetCursor);
