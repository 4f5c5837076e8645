/*
 * Runs one of two sequences depending on a condition that is checked on every call. Execute
 * records the chosen branch in branch (1 for then, 2 for else) and passes the entity down before
 * running that branch. Perform makes the same choice but does not record it. SetEntity pushes the
 * entity into both branches and the condition. Save and Load handle, in order: branch, the
 * condition, the then-branch, a flag for the else branch, and then the else branch itself.
 */
#include "script/actions/ifthenelseaction.h"

#include "script/actionreader.h"

VANTRIS_IMPLEMENT_CLASS(Actions::IfThenElseAction, "ITEA", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::IfThenElseAction)

namespace Actions {

IfThenElseAction::IfThenElseAction() : branch(0) {}

IfThenElseAction::~IfThenElseAction() = default;

void IfThenElseAction::SetCondition(Conditions::Condition* newCondition) { condition = newCondition; }

// Each call replaces the branch with a new sequence, so a second SetThen drops the earlier action
// instead of appending to it.
void IfThenElseAction::SetThen(Action* action) {
    thenBranch = SequenceAction::Create();
    thenBranch->AddAction(action);
}

void IfThenElseAction::SetElse(Action* action) {
    elseBranch = SequenceAction::Create();
    elseBranch->AddAction(action);
}

bool IfThenElseAction::Execute() {
    // A missing condition counts as false, so the else branch runs.
    const bool holds = condition && condition->Evaluate();
    branch = holds ? 1 : 2;
    if (branch == 1) {
        // A missing branch ends the statement at once, returning false like any finished action.
        if (!thenBranch) return false;
        if (entity) thenBranch->SetEntity(entity.Get());
        return thenBranch->Execute();
    }
    if (!elseBranch) return false;
    if (entity) elseBranch->SetEntity(entity.Get());
    return elseBranch->Execute();
}

void IfThenElseAction::Perform() {
    const bool holds = condition && condition->Evaluate();
    const RefPtr<SequenceAction>& chosen = holds ? thenBranch : elseBranch;
    if (!chosen) return;
    // Here the entity is passed down only when the branch already has one; Execute sets it
    // whenever this action has an entity.
    if (chosen->HasEntity() && entity) chosen->SetEntity(entity.Get());
    chosen->Perform();
}

void IfThenElseAction::Notify() {
    if (condition) condition->Notify();
}

void IfThenElseAction::SetEntity(Game::Entity* newEntity) {
    Action::SetEntity(newEntity);
    if (thenBranch) thenBranch->SetEntity(entity.Get());
    if (elseBranch) elseBranch->SetEntity(entity.Get());
    if (condition) condition->SetEntity(entity.Get());
}

void IfThenElseAction::Save(ActionReader& writer) {
    Action::Save(writer);
    writer.WriteInt(branch);
    if (condition) condition->Save(writer);
    if (thenBranch) thenBranch->Save(writer);
    // The flag tells Load whether an else sequence follows, since the else branch is optional.
    writer.WriteBool(elseBranch.IsValid());
    if (elseBranch) elseBranch->Save(writer);
}

void IfThenElseAction::Load(ActionReader& reader) {
    Action::Load(reader);
    branch = reader.ReadInt();
    condition = reader.ReadCondition();
    RefPtr<Action> thenAction = reader.ReadAction();
    // A stored action that is not a SequenceAction is dropped, which leaves the branch empty.
    thenBranch = thenAction && thenAction->IsA(SequenceAction::RTTI)
                     ? RefPtr<SequenceAction>(static_cast<SequenceAction*>(thenAction.Get()))
                     : nullptr;
    // Cleared first so that a Load without the else flag does not keep an else branch from before.
    elseBranch = nullptr;
    if (reader.ReadBool()) {
        RefPtr<Action> elseAction = reader.ReadAction();
        if (elseAction && elseAction->IsA(SequenceAction::RTTI)) {
            elseBranch = static_cast<SequenceAction*>(elseAction.Get());
        }
    }
}

}  // namespace Actions
