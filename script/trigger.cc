/*
 * Implements one story trigger. It reads its row, builds its condition tree and statement sequence
 * from the script manager on activation, runs the sequence one Execute per Run call, and writes
 * its state and position back. State text round-trips through StringToState and StateToString.
 * AlwaysRunningState has no text, so such triggers are never written. Until Activate, condition_
 * and statements_ are null. Deactivate keeps the running index in currentAction_, and Activate
 * hands it back to the sequence, so a block interrupted by a save resumes where it stopped.
 */
#include "script/trigger.h"

#include <algorithm>
#include <cstdlib>

#include "db/attr/attributes.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"
#include "script/actions/actionlist.h"
#include "script/scriptcontext.h"
#include "script/scriptmanager.h"

VANTRIS_IMPLEMENT_CLASS(Trigger, "WTGR", Core::RefCounted)

Trigger::Trigger()
    : state_(None),
      isActivated_(false),
      latch_(false),
      repeat_(false),
      alwaysRunning_(false),
      currentAction_(-1),
      isLoaded_(false) {}

Trigger::~Trigger() = default;

int32_t Trigger::StringToState(const String& text) {
    if (text == "notstarted") return NotStarted;
    if (text == "running") return Running;
    if (text == "completed") return Completed;
    // Any other text reaches Error, whose message carries the context description that callers
    // scope to this trigger's name.
    Error("Script::Trigger::StringToState():\n\nNot supported state string: '%s'\n%s", text.AsCharPtr(),
          Script::ScriptContext::Describe().AsCharPtr());
}

const char* Trigger::StateToString(int32_t state) {
    switch (state) {
        case NotStarted: return "notstarted";
        case Running: return "running";
        case Completed: return "completed";
        default: break;
    }
    Error("Script::Trigger::StateToString():\n\nNot supported state!%s", Script::ScriptContext::Describe().AsCharPtr());
}

void Trigger::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    taskGuid_ = reader->GetGuid(Attr::TaskGUID);
    repeat_ = reader->GetBool(Attr::Repeat);
    name_ = reader->GetString(Attr::Name);
    category_ = reader->GetString(Attr::TriggerCategory);
    statementBlock_ = reader->GetGuid(Attr::StatementBlock);
    statementRef_ = reader->GetGuid(Attr::StatementRef);
    conditionBlock_ = reader->GetGuid(Attr::ConditionBlock);
    conditionRef_ = reader->GetGuid(Attr::ConditionRef);
    level_ = reader->GetString(Attr::Level_);
    alwaysRunning_ = reader->GetBool(Attr::AlwaysRunning);
    state_ = NotStarted;
    const String& stateText = reader->GetString(Attr::State);
    if (!stateText.IsEmpty()) {
        // The scope puts this trigger's name into the context that Error describes, should the
        // text be unknown.
        Script::ScriptContext::TriggerScope scope(name_);
        state_ = StringToState(stateText);
    }
    const String& actionText = reader->GetString(Attr::CurrentAction);
    // A damaged world may hold any number: every negative index means that no statement
    // runs (an index past the end is harmless: the block ends at its next run).
    if (!actionText.IsEmpty()) currentAction_ = std::max(std::atoi(actionText.AsCharPtr()), -1);
    // AlwaysRunningState has no text form, which is why both save paths return early for it. A
    // completed always-running trigger keeps Completed.
    if (alwaysRunning_ && state_ != Completed) state_ = AlwaysRunningState;
    isLoaded_ = true;
}

void Trigger::SaveToDb(const RefPtr<Db::Writer>& writer) {
    if (state_ == AlwaysRunningState) return;
    // A repeating trigger whose block has ended is stored armed again.
    if (repeat_ && currentAction_ == -1) state_ = NotStarted;
    // The row takes the state as it now stands, after the repeat reset above.
    WriteRow(writer, state_, currentAction_);
}

void Trigger::SaveRunningToDb(const RefPtr<Db::Writer>& writer) const {
    if (state_ == AlwaysRunningState) return;
    // The kept index is only brought up to date at deactivation.
    const int32_t action =
        isActivated_ ? (statements_ && statements_->IsRunning() ? statements_->GetIndex() : -1) : currentAction_;
    WriteRow(writer, repeat_ && action == -1 ? NotStarted : state_, action);
}

void Trigger::WriteRow(const RefPtr<Db::Writer>& writer, int32_t state, int32_t action) const {
    writer->BeginRow();
    const RefPtr<Db::ValueTable>& table = writer->GetValueTable();
    const int32_t row = writer->GetCurrentRow();
    table->SetGuid(Attr::TaskGUID, row, taskGuid_);
    // The scope is set before StateToString, so an unknown state is reported with this trigger's
    // name.
    Script::ScriptContext::TriggerScope scope(name_);
    table->SetString(Attr::State, row, StateToString(state));
    table->SetString(Attr::CurrentAction, row, String::FromInt(action));
    writer->EndRow();
}

void Trigger::LoadConditions() {
    // Without both guids, condition_ stays null, and CheckConditions can then only report a latch
    // set by Start.
    if (!conditionBlock_.IsValid() || !conditionRef_.IsValid()) return;
    condition_ = ScriptManager::Instance()->BuildConditionTree(conditionBlock_, conditionRef_,
                                                               ScriptManager::ConditionsTable);
}

void Trigger::LoadStatements() {
    if (!statementBlock_.IsValid() || !statementRef_.IsValid()) return;
    RefPtr<Actions::Action> root =
        ScriptManager::Instance()->BuildStatementBlock(statementBlock_, statementRef_, ScriptManager::StatementsTable);
    // A sequence is created whenever both guids are valid, even when no root is built.
    statements_ = Actions::SequenceAction::Create();
    if (root && root->IsA(Actions::ActionList::RTTI)) {
        // Only the root list's children are taken, and they become the sequence's steps in their
        // order.
        statements_->AddActions(static_cast<Actions::ActionList*>(root.Get())->GetChildren());
    } else if (root) {
        Warning("Trigger '%s': its root statement is not a list; it has nothing to run\n", name_.AsCharPtr());
    }
}

void Trigger::Activate() {
    Script::ScriptContext::TriggerScope scope(name_);
    LoadConditions();
    LoadStatements();
    if (condition_) {
        condition_->OnActivate();
        condition_->SetTrigger(this);
        condition_->NotifyEntityOnLoad();
    }
    if (statements_) {
        statements_->OnActivate();
        // Resumes a saved position: a kept index of 2 restarts the sequence at its third
        // statement. Only an index other than -1 marks the sequence as running.
        statements_->SetIndex(currentAction_);
        if (currentAction_ != -1) statements_->SetRunning(true);
    }
    isActivated_ = true;
}

void Trigger::Deactivate() {
    // An idle sequence is kept as -1, so the next activation starts at the beginning instead of
    // resuming.
    currentAction_ = statements_ && statements_->IsRunning() ? statements_->GetIndex() : -1;
    if (condition_) condition_->OnDeactivate();
    if (statements_) statements_->OnDeactivate();
    condition_ = nullptr;
    statements_ = nullptr;
    isActivated_ = false;
}

bool Trigger::CheckConditions() {
    // With a tree, its answer overwrites the latch; without one, only a latch set by Start can
    // fire. Reading clears the latch, so each fire is reported once.
    if (condition_) latch_ = condition_->Evaluate();
    const bool fired = latch_;
    latch_ = false;
    return fired;
}

bool Trigger::Run() {
    // Without a statement block there is nothing to run; the trigger ends like an empty one.
    RefPtr<Actions::SequenceAction> statements = statements_;
    // An always-running trigger executes on every call and never ends or changes state.
    if (state_ == AlwaysRunningState) {
        if (statements) statements->Execute();
        return true;
    }
    // None is the constructor's state, before any LoadFromDb.
    if (state_ == None) return false;
    if (statements && statements->Execute()) {
        state_ = Running;
        return true;
    }
    // The block has ended: there is no statement to resume at any more (a stale index
    // would make a later start, or a repeat, resume in the middle of the block).
    state_ = repeat_ ? NotStarted : Completed;
    currentAction_ = -1;
    latch_ = false;
    return false;
}

void Trigger::Start() {
    // Running sends the next TickTrigger straight to Run, skipping the condition check and the
    // one-frame wait in the pending list.
    latch_ = true;
    state_ = Running;
}

void Trigger::Complete() {
    state_ = Completed;
    latch_ = false;
    // The stopped sequence forgets its position, and so does the trigger.
    currentAction_ = -1;
    if (statements_) statements_->Stop();
    // A repeating trigger is armed again instead of being left completed.
    if (repeat_) state_ = NotStarted;
}

void Trigger::SkipCurrentAction() {
    if (!statements_) return;
    statements_->SkipCurrent();
    // Skipping the last statement ends the block: the index becomes -1 and the state Completed.
    // For a repeating trigger, SaveToDb then writes NotStarted because the index is -1.
    if (statements_->GetIndex() == -1) state_ = Completed;
    currentAction_ = statements_->GetIndex();
}
