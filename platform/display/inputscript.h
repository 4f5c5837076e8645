// Scripted mouse input for runs of the real program without a user ("-input FILE"): the
// window back ends hand its events on after their own, in the terms of WindowEvent, so
// they take the same way through the display device as the window's events.
// One step a line: "move X Y" (client pixels), "press B" and "release B" (B is left, right
// or middle, at the last move's position), "wait N frames", "wait N ms" (real time, which is
// game time: what a fly or a fade needs, however fast the frames come), "wait ready" (until
// the game takes input: no loading screen covers it), "close" (the window's close button);
// blank lines and lines starting with '#' are skipped. A pump is one frame; steps without a
// wait between them come in the same pump.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/windowsystem.h"

namespace Platform {

class InputScript {
public:
    /// Reads the script; false with a message naming the file and line when it cannot.
    bool Load(const std::string& path, std::string& error);
    /// Parses script text; `name` goes into the messages.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    /// Hands the events due at this pump to the sink.
    void Pump(WindowEventSink& sink);
    /// Whether every step has been handed on.
    bool IsFinished() const { return next_ >= steps_.size(); }

private:
    struct Step {
        bool isWait = false;
        bool waitsForReady = false;
        int32_t frames = 0;
        int32_t milliseconds = 0;
        WindowEvent event;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t pump_ = 0;
    int64_t resumeAt_ = 0;
    std::chrono::steady_clock::time_point resumeTime_;
};

/// The game's answer to "wait ready": whether it takes input now (none set: always).
void SetInputScriptReadyCheck(std::function<bool()> ready);
/// Loads the process's input script, which every back end's PumpEvents then plays.
bool LoadInputScript(const char* path, std::string& error);
/// Plays the due steps of the process's input script, if one is loaded.
void PumpInputScript(WindowEventSink& sink);

}  // namespace Platform
