// Conditions::Not: the negation of one child. Activation, deactivation, messages and the
// entity reach the child; the owning trigger does not.
#pragma once

#include "script/conditions/condition.h"

namespace Conditions {

class Not : public Condition {
    VANTRIS_DECLARE_CLASS(Not)
    VANTRIS_DECLARE_MSGID

    Not();
    ~Not() override;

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

    void SetCondition(Condition* condition) { child = condition; }
    const RefPtr<Condition>& GetCondition() const { return child; }

private:
    RefPtr<Condition> child;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::Not);
