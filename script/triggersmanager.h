// TriggersManager: owner of every trigger of the game. Loads them once from the world's
// "_Instance_Trigger", activates those of the level being entered, drives them each frame
// in two passes (conditions checked in the first; a trigger that fired runs its first
// statement one frame later), starts and completes triggers on request and writes their
// progress back when the world is saved.
#pragma once

#include <cstdint>

#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "game/manager.h"
#include "script/trigger.h"

class TriggersManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(TriggersManager)
    VANTRIS_DECLARE_SINGLETON(TriggersManager)
public:
    static constexpr const char* TriggersTable = "_Instance_Trigger";

    TriggersManager();
    ~TriggersManager() override;

    void OnDeactivate() override;
    /// Pass 1 ticks the activated triggers of the current level, pass 2 runs the triggers
    /// that fired a frame earlier. Nothing while suspended; only "Animation" triggers tick
    /// while the loading screen is up or the window has lost the focus.
    /// Performance promise: a frame in which no trigger fires or runs allocates nothing
    /// (script_bench holds it).
    void OnFrame() override;
    /// Loads the triggers when needed and activates those of the current level.
    void OnLoad() override;
    /// Finishes running statements, saves the activated triggers and deactivates them.
    void OnSave() override;
    /// Saves the activated triggers as they stand; they go on running.
    void OnSaveKeepingLevel() override;
    void OnResetGame() override;
    /// Reads "_Instance_Trigger" of the world; a world without it is fatal.
    virtual void LoadTriggers();
    /// Deactivates and drops every trigger.
    virtual void UnloadTriggers();

    void StartTriggerByGuid(const Guid& guid);
    void StartTriggerByName(const String& name);
    void CompleteTriggerByGuid(const Guid& guid);
    void CompleteTriggerByName(const String& name);
    /// The trigger's state; 0 when no trigger matches.
    int32_t GetStateByGuid(const Guid& guid) const;
    int32_t GetStateByName(const String& name) const;
    RefPtr<Trigger> FindTriggerByGuid(const Guid& guid) const;
    RefPtr<Trigger> FindTriggerByName(const String& name) const;

    bool IsLoaded() const { return isLoaded_; }
    /// Set while the pause screen is shown.
    void SetSuspended(bool suspended) { isSuspended_ = suspended; }
    bool IsSuspended() const { return isSuspended_; }
    const Array<RefPtr<Trigger>>& GetTriggers() const { return triggers_; }
    int32_t GetNumPending() const { return pending_.Size(); }

    /// Writes the activated triggers (used by the save; exposed for tests and benchmarks).
    /// `keepRunning`: the level goes on after the save, so no trigger is changed.
    void SaveTriggers(bool keepRunning = false);

private:
    struct PendingEntry {
        RefPtr<Trigger> trigger;
        bool ready;
    };
    void TickTrigger(Trigger* trigger);
    /// Adds after the entries of the same trigger; entries are ordered by the trigger's
    /// address, so a trigger may be pending more than once.
    void AddPending(Trigger* trigger);
    /// Whether the loading screen is up or the window has lost the input focus.
    static bool IsGameBlocked();
    static String CurrentLevel();

    bool isSuspended_;
    Array<PendingEntry> pending_;
    Array<RefPtr<Trigger>> triggers_;
    bool isLoaded_;
};

VANTRIS_REGISTER_CLASS(TriggersManager);
