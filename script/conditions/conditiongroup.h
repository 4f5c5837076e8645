// Conditions::ConditionGroup: the shared body of And and Or. Holds the child conditions
// and passes activation, deactivation, messages, the trigger, the entity, notifications,
// saving and loading on to every child; the subclasses decide how children combine.
#pragma once

#include "foundation/util/array.h"
#include "script/conditions/condition.h"

namespace Conditions {

class ConditionGroup : public Condition {
public:
    void Notify() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void SetEntity(Game::Entity* entity) override;
    /// Notifies the children's entities; the group's own entity is not notified.
    bool NotifyEntityOnLoad() override;
    void Save(ActionReader& writer) override;
    void Load(ActionReader& reader) override;
    void SetTrigger(Trigger* trigger) override;

    void AddCondition(Condition* condition) { children.Append(RefPtr<Condition>(condition)); }
    const Array<RefPtr<Condition>>& GetChildren() const { return children; }

protected:
    /// Whether every child accepted the notification.
    bool NotifyChildrenWith(int32_t argument);

    Array<RefPtr<Condition>> children;
};

}  // namespace Conditions
