/*
 * Plays a text script of mouse moves, button presses, waits and a close request into a
 * WindowEventSink, one Pump call per frame. Parse turns each line into a Step and replaces the
 * steps only when the whole text is valid; Pump walks them from next_, sending events until it
 * meets a wait with frames or milliseconds left, or a ready wait whose check returns false. One
 * script per process sits in a static slot filled by LoadInputScript and driven by
 * PumpInputScript, while SetInputScriptReadyCheck supplies the check that gates wait ready steps.
 */
#include "platform/display/inputscript.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace Platform {

namespace {

// A whole number within [low, high] written with an optional '-' and digits only.
bool ParseNumber(const std::string& word, long low, long high, int32_t& value) {
    // Eleven characters fit "-2147483648"; the first-character test below refuses a leading '+',
    // which strtol would accept.
    if (word.empty() || word.size() > 11) return false;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    // end must reach the terminator, so "12x" fails.
    if (*end != '\0' || parsed < low || parsed > high) return false;
    if (!(word[0] == '-' || (word[0] >= '0' && word[0] <= '9'))) return false;
    value = int32_t(parsed);
    return true;
}

bool ParseButton(const std::string& word, int32_t& button) {
    static const char* const names[] = {"left", "right", "middle"};
    for (int32_t i = 0; i < 3; i++) {
        if (word == names[i]) {
            button = i;
            return true;
        }
    }
    return false;
}

// Function-local statics give one ready check and one script for the process, created on first
// use.
std::function<bool()>& ReadyCheck() {
    static std::function<bool()> ready;
    return ready;
}

std::unique_ptr<InputScript>& ProcessScript() {
    static std::unique_ptr<InputScript> script;
    return script;
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "input script '" + path + "' cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& name, std::string& error) {
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    int32_t lineNumber = 0;
    int32_t x = 0, y = 0;
    while (std::getline(lines, line)) {
        lineNumber++;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (w.empty() || w[0][0] == '#') continue;
        Step step;
        bool ok = false;
        if (w[0] == "move" && w.size() == 3) {
            // x and y outlive the line, so every later step, presses included, carries the last
            // move's position; before any move it is 0, 0.
            ok = ParseNumber(w[1], INT_MIN, INT_MAX, x) && ParseNumber(w[2], INT_MIN, INT_MAX, y);
            step.event.kind = WindowEvent::MouseMove;
        } else if ((w[0] == "press" || w[0] == "release") && w.size() == 2) {
            ok = ParseButton(w[1], step.event.button);
            step.event.kind = w[0] == "press" ? WindowEvent::MouseButtonDown : WindowEvent::MouseButtonUp;
        } else if (w[0] == "wait" && w.size() == 3 && w[2] == "frames") {
            ok = ParseNumber(w[1], 0, INT_MAX, step.frames);
            step.isWait = true;
        } else if (w[0] == "wait" && w.size() == 3 && w[2] == "ms") {
            ok = ParseNumber(w[1], 0, INT_MAX, step.milliseconds);
            step.isWait = true;
        } else if (w[0] == "close" && w.size() == 1) {
            ok = true;
            step.event.kind = WindowEvent::CloseRequested;
        } else if (w[0] == "wait" && w.size() == 2 && w[1] == "ready") {
            ok = true;
            step.isWait = step.waitsForReady = true;
        }
        if (!ok) {
            error = "input script '" + name + "' line " + std::to_string(lineNumber) + ": cannot read '" + line +
                    "' (move X Y, press B, release B with B left, right or middle, wait N frames, wait N ms, wait ready, "
                    "close)";
            return false;
        }
        step.event.x = x;
        step.event.y = y;
        steps.push_back(step);
    }
    // State is replaced only here, so a failed parse leaves the previous script intact.
    steps_ = std::move(steps);
    next_ = 0;
    pump_ = resumeAt_ = 0;
    resumeTime_ = {};
    return true;
}

void InputScript::Pump(WindowEventSink& sink) {
    pump_++;
    // Both the frame count and the clock must have passed; pump_ counts calls, so wait 2 frames
    // read at pump 5 resumes at pump 7.
    if (pump_ < resumeAt_ || std::chrono::steady_clock::now() < resumeTime_) return;
    while (next_ < steps_.size()) {
        const Step& step = steps_[next_];
        if (step.waitsForReady) {
            // With no check set, wait ready passes at once.
            if (ReadyCheck() && !ReadyCheck()()) return;  // asked again at the next pump
            next_++;
            continue;
        }
        next_++;
        if (step.isWait) {
            resumeAt_ = pump_ + step.frames;
            resumeTime_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.milliseconds);
            // A zero-length wait falls through and the next step runs in the same pump.
            if (step.frames > 0 || step.milliseconds > 0) return;
        } else {
            sink.OnWindowEvent(step.event);
        }
    }
}

void SetInputScriptReadyCheck(std::function<bool()> ready) { ReadyCheck() = std::move(ready); }

bool LoadInputScript(const char* path, std::string& error) {
    auto script = std::make_unique<InputScript>();
    // On failure the script already loaded stays in place.
    if (!script->Load(path, error)) return false;
    ProcessScript() = std::move(script);
    return true;
}

void PumpInputScript(WindowEventSink& sink) {
    if (ProcessScript()) ProcessScript()->Pump(sink);
}

}  // namespace Platform
