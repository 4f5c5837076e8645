// Conditions::IsLocalisation: holds when the texts are in the locale "locale" (default
// "En"; compared exactly).
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class IsLocalisation : public Condition {
    VANTRIS_DECLARE_CLASS(IsLocalisation)
    VANTRIS_DECLARE_MSGID

    IsLocalisation();
    ~IsLocalisation() override;

    void ParseArgs(const CmdLine& args) override;
    bool Evaluate() override;

    String locale;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::IsLocalisation);
