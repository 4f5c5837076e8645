/*
 * Completes the game task named by "task" through the task manager. Finish holds the work and
 * Execute calls it, so a trigger finished at once completes the task too.
 */
#include "script/actions/completetask.h"

#include "script/scriptargs.h"
#include "script/tasksmanager.h"

VANTRIS_IMPLEMENT_CLASS(Actions::CompleteTask, "CTAS", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::CompleteTask)

namespace Actions {

CompleteTask::CompleteTask() {}

CompleteTask::~CompleteTask() = default;

void CompleteTask::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "task", task); }

bool CompleteTask::Execute() {
    Finish();
    return false;
}

void CompleteTask::Finish() {
    // Does nothing when no task manager exists.
    if (TasksManager::HasInstance()) TasksManager::Instance()->CompleteTask(task);
}

}  // namespace Actions
