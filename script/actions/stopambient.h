// Actions::StopAmbient: stops the ambient sound (a message to the sound manager);
// arguments on its line are ignored.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class StopAmbient : public Action {
    VANTRIS_DECLARE_CLASS(StopAmbient)
    VANTRIS_DECLARE_MSGID

    StopAmbient();
    ~StopAmbient() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StopAmbient);
