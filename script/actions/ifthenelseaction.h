// Actions::IfThenElseAction: a statement that chooses between two sequences by a condition
// evaluated on every call. Its condition and branches are not activated with the trigger,
// so only conditions that answer a query work there; event conditions read false.
#pragma once

#include <cstdint>

#include "script/actions/action.h"
#include "script/actions/sequenceaction.h"
#include "script/conditions/condition.h"

namespace Actions {

class IfThenElseAction : public Action {
    VANTRIS_DECLARE_CLASS(IfThenElseAction)
    VANTRIS_DECLARE_MSGID

    IfThenElseAction();
    ~IfThenElseAction() override;

    void Perform() override;
    bool Execute() override;
    void Notify() override;
    void SetEntity(Game::Entity* entity) override;
    void Save(ActionReader& writer) override;
    void Load(ActionReader& reader) override;

    void SetCondition(Conditions::Condition* condition);
    /// Each makes a new sequence for the branch holding the action.
    void SetThen(Action* action);
    void SetElse(Action* action);

    const RefPtr<Conditions::Condition>& GetCondition() const { return condition; }
    const RefPtr<SequenceAction>& GetThen() const { return thenBranch; }
    const RefPtr<SequenceAction>& GetElse() const { return elseBranch; }
    bool HasElse() const { return elseBranch.IsValid(); }
    /// 0 none yet, 1 then, 2 else.
    int32_t GetBranch() const { return branch; }

private:
    RefPtr<Conditions::Condition> condition;
    RefPtr<SequenceAction> thenBranch;
    RefPtr<SequenceAction> elseBranch;
    int32_t branch;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::IfThenElseAction);
