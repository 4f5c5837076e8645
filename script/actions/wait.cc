/*
 * Holds a sequence for "time" seconds of game time. The first Execute of a run records the start
 * time, and later calls return true until the duration has passed. Then runState returns to 0, so
 * the next run restarts the clock.
 */
#include "script/actions/wait.h"

#include "game/gametimesource.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::Wait, "AWAT", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::Wait)

namespace Actions {

Wait::Wait() : duration(0.0f), runState(0), startTime(0.0) {}

Wait::~Wait() = default;

namespace {

// With no game time source the clock reads 0, so elapsed stays 0 and any positive duration keeps
// waiting.
double GameTime() { return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetTime() : 0.0; }

}  // namespace

void Wait::ParseArgs(const CmdLine& args) {
    if (Script::ScriptArgs::Has(args, "time")) duration = Script::ScriptArgs::GetString(args, "time").AsFloat();
}

bool Wait::Execute() {
    if (runState == 0) {
        startTime = GameTime();
        runState = 1;
    }
    if (runState != 1) return false;
    const double elapsed = GameTime() - startTime;
    if (double(duration) > elapsed) return true;
    runState = 0;
    return false;
}

}  // namespace Actions
