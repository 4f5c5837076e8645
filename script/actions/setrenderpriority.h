// Actions::SetRenderPriority: gives its entity a depth: through the graphics property when
// the entity has one, else by writing the translation z of its Transform (only when it
// differs).
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class SetRenderPriority : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(SetRenderPriority)
    VANTRIS_DECLARE_MSGID

    SetRenderPriority();
    ~SetRenderPriority() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    float priority;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetRenderPriority);
