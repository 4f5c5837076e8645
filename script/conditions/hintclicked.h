// Conditions::HintClicked: fires on a click on the hint button, which the mini-games
// manager hands to its listeners; listens while its trigger is active. The click is marked
// handled when an evaluation consumes it.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class HintClicked : public Condition {
    VANTRIS_DECLARE_CLASS(HintClicked)
    VANTRIS_DECLARE_MSGID

    HintClicked();
    ~HintClicked() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    bool fired;
    RefPtr<Messaging::Message> lastMessage;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::HintClicked);
