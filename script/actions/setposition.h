// Actions::SetPosition: moves its entity along a line or a curve. The graphics property
// runs the movement; with "sequence" (the default) the action waits until that request has
// finished. An entity without graphics property (a particle emitter) gets the action
// itself.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class SetPosition : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(SetPosition)
    VANTRIS_DECLARE_MSGID

    SetPosition();
    ~SetPosition() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    float startx;
    float starty;
    float endx;
    float endy;
    float time;
    /// Kept by a property that runs the movement itself from the action.
    float elapsed;
    bool isCurve;
    float curveP1X;
    float curveP1Y;
    float curveP2X;
    float curveP2Y;
    bool sequence;
    bool isSent;
    Guid requestId;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetPosition);
