// Conditions::TaskClicked: fires on a click on the task button, which the mini-games
// manager hands to its listeners; listens while its trigger is active.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class TaskClicked : public Condition {
    VANTRIS_DECLARE_CLASS(TaskClicked)
    VANTRIS_DECLARE_MSGID

    TaskClicked();
    ~TaskClicked() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Evaluate() override;

    bool fired;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::TaskClicked);
