/*
 * Keeps the world's tasks keyed by guid in a sorted map, and the started ones in an ordered active
 * list. OnLoad reads the "_Instance_Task" rows once per load cycle. Rows in the Running state go
 * through AddTask, so they rejoin the active list and are announced again. AddTask and
 * CompleteTask move tasks into and out of that list and send TaskAdded or TaskCompleted through
 * HandleMessage. Saving writes each task's guid and state back, and a full save also drops
 * everything so that the next OnLoad reads it again.
 */
#include "script/tasksmanager.h"

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "foundation/core/debug.h"
#include "game/messages/q2dgamefeature/taskadded.h"
#include "game/messages/q2dgamefeature/taskcompleted.h"

VANTRIS_IMPLEMENT_CLASS(TasksManager, "TUMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(TasksManager)

TasksManager::TasksManager() : isLoaded_(false) { VANTRIS_CONSTRUCT_SINGLETON }

TasksManager::~TasksManager() { VANTRIS_DESTRUCT_SINGLETON }

void TasksManager::Clear() {
    tasks_.Clear();
    activeTasks_.Clear();
}

void TasksManager::OnDeactivate() {
    Game::Manager::OnDeactivate();
    Clear();
}

// Unlike deactivation, this also clears the loaded flag, so the next OnLoad reads the table again.
void TasksManager::OnResetGame() {
    Clear();
    isLoaded_ = false;
}

void TasksManager::OnLoad() {
    Print("TasksManager::OnLoad()\n");
    if (!isLoaded_) LoadTasks();
    Game::Manager::OnLoad();
}

void TasksManager::LoadTasks() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    // Without a game database nothing is read and isLoaded_ stays false, so a later OnLoad tries
    // again.
    if (!dbServer || !dbServer->HasGameDatabase()) return;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(dbServer->GetGameDatabase());
    reader->SetTableName(TasksTable);
    // A world without the table is the reader's fatal error.
    reader->Open();
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        RefPtr<GameTask> task = GameTask::Create();
        task->LoadFromDb(reader);
        // Rows the task could not read are skipped and never enter the map.
        if (!task->IsLoaded()) continue;
        tasks_.Add(task->GetGuid(), task);
        // A task saved as Running passes AddTask's checks, so it is appended to the active list
        // and a TaskAdded is sent for it during the load.
        if (task->GetState() == GameTask::Running) AddTask(task->GetGuid());
    }
    reader->Close();
    isLoaded_ = true;
}

RefPtr<GameTask> TasksManager::GetTask(const Guid& guid) const {
    const int32_t index = tasks_.FindIndex(guid);
    // Returns null when no task has the guid; AddTask relies on this to warn and stop.
    return index == -1 ? nullptr : tasks_.ValueAtIndex(index);
}

void TasksManager::AddTask(const Guid& guid) {
    Print("TasksManager::AddTask()\n");
    RefPtr<GameTask> task = GetTask(guid);
    if (!task) {
        Warning("TasksManager::AddTask(): no task %s\n", guid.AsString().AsCharPtr());
        return;
    }
    // Adding an active task again, or adding a completed task, changes nothing and sends no
    // message.
    if (activeTasks_.FindIndex(task) != -1 || task->GetState() == GameTask::Completed) return;
    activeTasks_.Append(task);
    task->SetState(GameTask::Running);
    RefPtr<Q2DGameFeature::TaskAdded> msg = Q2DGameFeature::TaskAdded::Create();
    msg->taskGuid = guid;
    HandleMessage(msg.Get());
}

void TasksManager::CompleteTask(const Guid& guid) {
    for (int32_t i = 0; i < activeTasks_.Size(); i++) {
        if (activeTasks_[i]->GetGuid() != guid) continue;
        // The task is held in a local before the erase, so it is still referenced when its state
        // is set and the message is sent. A guid that is not in the active list is ignored.
        RefPtr<GameTask> task = activeTasks_[i];
        activeTasks_.EraseIndex(i);
        task->SetState(GameTask::Completed);
        RefPtr<Q2DGameFeature::TaskCompleted> msg = Q2DGameFeature::TaskCompleted::Create();
        msg->taskGuid = guid;
        HandleMessage(msg.Get());
        return;
    }
}

void TasksManager::OnSave() {
    WriteTasks();
    Clear();
    // The cleared flag makes the next OnLoad read back the states that were just written.
    isLoaded_ = false;
    Game::Manager::OnSave();
}

void TasksManager::OnSaveKeepingLevel() {
    WriteTasks();
    Game::Manager::OnSave();
}

void TasksManager::WriteTasks() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    // A manager that has not loaded writes nothing, and if the writer fails to open nothing is
    // written either.
    if (isLoaded_ && dbServer && dbServer->HasGameDatabase()) {
        RefPtr<Db::Writer> writer = Db::Writer::Create();
        writer->SetDatabase(dbServer->GetGameDatabase());
        writer->SetTableName(TasksTable);
        writer->AddColumn(Db::Column(Attr::Guid, Db::Column::Primary));
        writer->AddColumn(Db::Column(Attr::State));
        if (writer->Open()) {
            // Every task in the map is written, whatever its state, not only the active ones.
            for (int32_t i = 0; i < tasks_.Size(); i++) tasks_.ValueAtIndex(i)->SaveToDb(writer);
            writer->Close();
        }
    }
}
