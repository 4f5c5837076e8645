/*
 * Adds the game task named by "task" through the task manager. Execute and Finish share one body,
 * so a trigger finished at once also adds it.
 */
#include "script/actions/addtask.h"

#include "script/scriptargs.h"
#include "script/tasksmanager.h"

VANTRIS_IMPLEMENT_CLASS(Actions::AddTask, "TADD", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::AddTask)

namespace Actions {

AddTask::AddTask() {}

AddTask::~AddTask() = default;

void AddTask::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "task", task); }

bool AddTask::Execute() {
    Finish();
    return false;
}

void AddTask::Finish() {
    // Without a task manager instance, the action does nothing.
    if (TasksManager::HasInstance()) TasksManager::Instance()->AddTask(task);
}

}  // namespace Actions
