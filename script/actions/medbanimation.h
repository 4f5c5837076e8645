// Actions::MedbAnimation: wipes its entity's picture vertically over "time" seconds:
// "HideDownUp" wipes it away from the bottom, "ShowDownUp" and "ShowUpDown" reveal it from
// the bottom or the top. Works from the geometry captured when its line was parsed.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "script/actions/actionentfromarg.h"

namespace Actions {

class MedbAnimation : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(MedbAnimation)
    VANTRIS_DECLARE_MSGID

    MedbAnimation();
    ~MedbAnimation() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String direction;
    Array<float2> capturedUVs;
    Array<float4> capturedCorners;
    float elapsed;
    float time;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::MedbAnimation);
