// Actions::FadeAmbient: fades the ambience louder or softer by "percent" (a message to the
// sound manager).
#pragma once

#include "script/actions/action.h"

namespace Actions {

class FadeAmbient : public Action {
    VANTRIS_DECLARE_CLASS(FadeAmbient)
    VANTRIS_DECLARE_MSGID

    FadeAmbient();
    ~FadeAmbient() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool louder;
    int32_t percent;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::FadeAmbient);
