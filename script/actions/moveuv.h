// Actions::MoveUV: scrolls its entity's texture by one texture width towards the left over
// "time" seconds of game time, then restores the texture coordinates captured when its
// line was parsed.
#pragma once

#include "foundation/math/float2.h"
#include "script/actions/actionentfromarg.h"

namespace Actions {

class MoveUV : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(MoveUV)
    VANTRIS_DECLARE_MSGID

    MoveUV();
    ~MoveUV() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    Array<float2> captured;
    float elapsed;
    float time;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::MoveUV);
