// Actions::SetHidden: hides its entity through the visibility message, optionally faded.
// Finish (a save skipping the running statement) hides it even when the entity is not
// active.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class SetHidden : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(SetHidden)
    VANTRIS_DECLARE_MSGID

    SetHidden();
    ~SetHidden() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    bool faded;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetHidden);
