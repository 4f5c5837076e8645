// CounterManager: the story counters of the saved world. Carries out the script
// operations on them, has every counter announce its state once the triggers of a level
// are loaded (so listening conditions learn the loaded values), and writes the values back
// at every save. Counters stay loaded until the game is reset.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "game/manager.h"
#include "script/counter.h"

class CounterManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(CounterManager)
    VANTRIS_DECLARE_SINGLETON(CounterManager)
public:
    static constexpr const char* CountersTable = "_Instance_Counters";

    CounterManager();
    ~CounterManager() override;

    void OnDeactivate() override;
    /// The first frame after the triggers are loaded: every counter announces its state.
    void OnFrame() override;
    void OnLoad() override;
    void OnSave() override;
    /// Saves the counters; the announcement is not repeated, the level goes on.
    void OnSaveKeepingLevel() override;
    void OnResetGame() override;

    // Operations on a counter by its Guid; an unknown Guid is ignored.
    void IncreaseCounter(const Guid& guid);
    void DecreaseCounter(const Guid& guid);
    void SetCounterValue(const Guid& guid, int32_t value);
    /// Whether the counter holds the value (false for an unknown Guid).
    bool IsCounterValue(const Guid& guid, int32_t value) const;
    /// The counter, or null.
    RefPtr<Counter> GetCounter(const Guid& guid) const;

    bool IsLoaded() const { return isLoaded_; }
    bool IsNotified() const { return isNotified_; }
    int32_t GetNumCounters() const { return counters_.Size(); }

private:
    void LoadCounters();
    void SaveCounters();
    void DropCounters();

    SortedMap<Guid, RefPtr<Counter>> counters_;
    bool isLoaded_;
    bool isNotified_;
};

VANTRIS_REGISTER_CLASS(CounterManager);
