// Actions::ShowEffect: plays a full-screen effect of a registered effect class ("type") on
// the world stage, at layer 2000000, and waits until it has ended.
#pragma once

#include "script/actions/actionentfromarg.h"

namespace Actions {

class ShowEffect : public ActionEntFromArg {
    VANTRIS_DECLARE_CLASS(ShowEffect)
    VANTRIS_DECLARE_MSGID

    ShowEffect();
    ~ShowEffect() override;

    bool Execute() override;
    void ParseArgs(const CmdLine& args) override;

    String type;
    RefPtr<Core::RefCounted> effect;
    bool started;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ShowEffect);
