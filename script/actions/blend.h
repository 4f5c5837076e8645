// Actions::Blend: fades its entity's opacity (per cent) to "tovalue" over "time" seconds,
// from "fromvalue" with "usefromvalue", else from the current opacity; with "sequence" it
// waits on the graphics property, else the coloured-quad or text property.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class Blend : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(Blend)
    VANTRIS_DECLARE_MSGID

    Blend();
    ~Blend() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid animationId;
    float time;
    float toValue;
    float fromValue;
    bool useFromValue;
    bool sequence;
    bool started;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::Blend);
