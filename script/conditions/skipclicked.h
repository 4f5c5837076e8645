// Conditions::SkipClicked: fires on a click on the skip button, which the mini-games
// manager hands to its listeners; listens while its trigger is active.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class SkipClicked : public Condition {
    VANTRIS_DECLARE_CLASS(SkipClicked)
    VANTRIS_DECLARE_MSGID

    SkipClicked();
    ~SkipClicked() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    bool fired;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::SkipClicked);
