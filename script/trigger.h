// Trigger: one rule of a level's story, a row of "_Instance_Trigger": when its condition
// tree holds, its statement block runs, one frame at a time, to the end. The triggers
// manager loads, activates, ticks and saves it; activation builds the tree and the
// statement sequence from the script tables and resumes a block that a save interrupted.
#pragma once

#include <cstdint>

#include "db/database.h"
#include "db/reader.h"
#include "db/writer.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "script/actions/sequenceaction.h"
#include "script/conditions/condition.h"

class Trigger : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Trigger)

    enum State : int32_t {
        None = 0,
        NotStarted = 1,
        Running = 2,
        Completed = 3,
        AlwaysRunningState = 4,
    };

    Trigger();
    ~Trigger() override;

    /// "notstarted", "running", "completed" -> 1, 2, 3; anything else is fatal.
    static int32_t StringToState(const String& text);
    /// 1, 2, 3 -> their texts; anything else is fatal.
    static const char* StateToString(int32_t state);

    /// Reads the reader's current row.
    void LoadFromDb(const RefPtr<Db::Reader>& reader);
    /// Appends the trigger's row (TaskGUID, State, CurrentAction); always-running ones write
    /// nothing.
    void SaveToDb(const RefPtr<Db::Writer>& writer);
    /// The same row for a save that keeps the level running: the position is read from the
    /// live statements, and the trigger itself is left as it is.
    void SaveRunningToDb(const RefPtr<Db::Writer>& writer) const;

    /// Builds the condition tree and the statement sequence.
    void Activate();
    /// Keeps the running statement's index and drops tree and sequence.
    void Deactivate();
    /// The root condition's answer (false without a tree).
    bool CheckConditions();
    /// One frame of the statement sequence; true while it runs.
    bool Run();
    /// Forces the trigger to run from its next tick.
    void Start();
    /// Ends the trigger from outside (armed again when it repeats).
    void Complete();
    /// Finishes the running statement at once and moves on (before a save).
    void SkipCurrentAction();

    int32_t GetState() const { return state_; }
    void SetState(int32_t state) { state_ = state; }
    bool IsLoaded() const { return isLoaded_; }
    bool IsActivated() const { return isActivated_; }
    const String& GetName() const { return name_; }
    const String& GetLevel() const { return level_; }
    const String& GetTriggerCategory() const { return category_; }
    const Guid& GetTaskGuid() const { return taskGuid_; }
    bool IsRepeat() const { return repeat_; }
    int32_t GetCurrentAction() const { return currentAction_; }
    const RefPtr<Actions::SequenceAction>& GetStatements() const { return statements_; }
    const RefPtr<Conditions::Condition>& GetCondition() const { return condition_; }

private:
    void WriteRow(const RefPtr<Db::Writer>& writer, int32_t state, int32_t action) const;
    void LoadConditions();
    void LoadStatements();

    // What the frame pass reads of every trigger comes first, so that it shares a cache line.
    int32_t state_;
    bool isActivated_;
    bool latch_;
    bool repeat_;
    bool alwaysRunning_;
    RefPtr<Conditions::Condition> condition_;
    RefPtr<Actions::SequenceAction> statements_;
    String level_;
    int32_t currentAction_;
    bool isLoaded_;
    Guid taskGuid_;
    String name_;
    String category_;
    Guid statementBlock_;
    Guid statementRef_;
    Guid conditionBlock_;
    Guid conditionRef_;
};

VANTRIS_REGISTER_CLASS(Trigger);
