// TasksManager: the game tasks of the saved world. Scripts add (start) and complete tasks;
// each change is announced through the manager's own dispatcher (TaskAdded,
// TaskCompleted). The states are written back, and the tasks dropped, at every save.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "game/manager.h"
#include "script/gametask.h"

class TasksManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(TasksManager)
    VANTRIS_DECLARE_SINGLETON(TasksManager)
public:
    static constexpr const char* TasksTable = "_Instance_Task";

    TasksManager();
    ~TasksManager() override;

    void OnDeactivate() override;
    void OnLoad() override;
    /// Writes the states and unloads the tasks.
    void OnSave() override;
    /// Writes the states; the tasks stay loaded.
    void OnSaveKeepingLevel() override;
    void OnResetGame() override;

    /// Starts a task that is neither active nor completed.
    void AddTask(const Guid& guid);
    /// Completes an active task.
    void CompleteTask(const Guid& guid);

    RefPtr<GameTask> GetTask(const Guid& guid) const;
    const Array<RefPtr<GameTask>>& GetActiveTasks() const { return activeTasks_; }
    int32_t GetNumTasks() const { return tasks_.Size(); }
    bool IsLoaded() const { return isLoaded_; }

private:
    /// Writes every task's state to the world (tasks loaded and a world open).
    void WriteTasks();
    void LoadTasks();
    void Clear();

    Array<RefPtr<GameTask>> activeTasks_;
    SortedMap<Guid, RefPtr<GameTask>> tasks_;
    bool isLoaded_;
};

VANTRIS_REGISTER_CLASS(TasksManager);
