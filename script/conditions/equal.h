// Conditions::Equal: fires when its counter announces "value" (a change or a repeated
// announcement of the same value). Listens on the counter itself from the moment its line
// is parsed.
#pragma once

#include "script/conditions/condition.h"
#include "script/counter.h"

namespace Conditions {

class Equal : public Condition {
    VANTRIS_DECLARE_CLASS(Equal)
    VANTRIS_DECLARE_MSGID

    Equal();
    ~Equal() override;

    void ParseArgs(const CmdLine& args) override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    bool fired;
    int32_t value;
    Guid counterGuid;
    RefPtr<Counter> counter;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::Equal);
