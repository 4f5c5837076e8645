// Actions::Rotate: turns its entity by "angle" degrees over "time" seconds, from its
// current rotation; with "sequence" the action waits for the rotation to end.
#pragma once

#include "foundation/math/float4.h"
#include "script/actions/actionentfromarg.h"

namespace Actions {

class Rotate : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(Rotate)
    VANTRIS_DECLARE_MSGID

    Rotate();
    ~Rotate() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Guid animationId;
    float time;
    bool sequence;
    float angle;
    float4 pivot;
    bool useOwnPivot;
    bool keepRotation;
    bool started;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::Rotate);
