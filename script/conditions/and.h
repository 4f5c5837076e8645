// Conditions::And: combines child conditions; evaluation stops at the first child that
// decides the result, so a later child keeps its latched event for the next evaluation.
// Activation, deactivation, messages, the trigger and the entity reach every child.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class And : public Condition {
    VANTRIS_DECLARE_CLASS(And)
    VANTRIS_DECLARE_MSGID

    And();
    ~And() override;

    bool NotifyWith(int32_t argument) override;
    void Notify() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnActivate() override;
    void OnDeactivate() override;
    bool Evaluate() override;
    void SetEntity(Game::Entity* entity) override;
    bool NotifyEntityOnLoad() override;
    void Save(ActionReader& writer) override;
    void Load(ActionReader& reader) override;
    void SetTrigger(Trigger* trigger) override;

    void AddCondition(Condition* condition) { children.Append(RefPtr<Condition>(condition)); }
    const Array<RefPtr<Condition>>& GetChildren() const { return children; }

private:
    Array<RefPtr<Condition>> children;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::And);
