// Conditions::Counted: fires when its counter reports that it is at its maximum. Listens
// on the counter itself from the moment its line is parsed.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class Counted : public Condition {
    VANTRIS_DECLARE_CLASS(Counted)
    VANTRIS_DECLARE_MSGID

    Counted();
    ~Counted() override;

    void ParseArgs(const CmdLine& args) override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    Guid counterGuid;
    bool fired;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::Counted);
