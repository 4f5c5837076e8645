// Actions::SetVisible: shows its entity through the visibility message, optionally faded;
// a hotspot entity gets the action itself, which its properties accept.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class SetVisible : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(SetVisible)
    VANTRIS_DECLARE_MSGID

    SetVisible();
    ~SetVisible() override;

    bool Execute() override;
    void Finish() override;
    void ParseArgs(const CmdLine& args) override;

    bool faded;

private:
    void Show();
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SetVisible);
