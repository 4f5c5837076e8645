// Actions::StopAnimation: asks its entity's graphics property to stop its running fades
// ("stopblend") and waits until the property has taken the request.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class StopAnimation : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(StopAnimation)
    VANTRIS_DECLARE_MSGID

    StopAnimation();
    ~StopAnimation() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    bool stopBlend;
    bool started;
    Guid requestId;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::StopAnimation);
