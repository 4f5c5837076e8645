// Conditions::KeyPressed: holds in the frame in which the key "key" (any key with
// "AnyKey") was released. "D" counts only with the cheats option.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class KeyPressed : public Condition {
    VANTRIS_DECLARE_CLASS(KeyPressed)
    VANTRIS_DECLARE_MSGID

    KeyPressed();
    ~KeyPressed() override;

    void ParseArgs(const CmdLine& args) override;
    bool Evaluate() override;

    String key;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::KeyPressed);
