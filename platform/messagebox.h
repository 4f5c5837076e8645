// Message boxes of the fatal-error and warning paths. Every box is written to standard
// error; the display layer may install hooks that also show a real window box and make
// the game window step aside for it. Usable before anything else of the engine exists.
// The recording back end (VANTRIS_RECORD_MESSAGE_BOXES) lets a test of the whole program
// see the boxes a player would see.
#pragma once

#include <cstdint>

namespace Platform {

/// Style bits of a box: stop icon, brought to the foreground, top-most; one OK button, or
/// with kMessageBoxYesNo a question with the buttons Yes and No.
constexpr uint32_t kMessageBoxYesNo = 0x4;
constexpr uint32_t kMessageBoxIconStop = 0x10;
constexpr uint32_t kMessageBoxSetForeground = 0x10000;
constexpr uint32_t kMessageBoxTopMost = 0x40000;
constexpr uint32_t kMessageBoxFatalStyle = kMessageBoxIconStop | kMessageBoxSetForeground | kMessageBoxTopMost;
/// Result of a box closed with its OK button.
constexpr int kMessageBoxOk = 1;
/// Results of a question: Yes, or No (also its close button, Escape, and every question
/// that nobody can answer: no box on screen).
constexpr int kMessageBoxYes = 6;
constexpr int kMessageBoxNo = 7;

/// Called when a box is to be shown on screen, after its text went to standard error.
/// Returns the box result. Runs on the reporting thread and must not report through the
/// console (the console lock may be held).
using MessageBoxHook = int (*)(const char* title, const char* text, uint32_t style);
/// Called when a top-level window of the given window class should be minimised;
/// returns true when such a window exists.
using MinimiseWindowHook = bool (*)(const char* windowClass);

/// Installs (or with null removes) the hook that shows boxes on screen.
void SetMessageBoxHook(MessageBoxHook hook);
/// Installs (or with null removes) the hook that minimises a window by its class.
void SetMinimiseWindowHook(MinimiseWindowHook hook);

/// Writes title and text to standard error, then shows the box through the hook when one
/// is installed. Returns the hook's result, else kMessageBoxOk (kMessageBoxNo for a
/// question: the answer that changes nothing).
int ShowMessageBox(const char* title, const char* text, uint32_t style);
/// Minimises the top-level window of the class through the hook; false without a hook or
/// without such a window.
bool MinimiseWindow(const char* windowClass);

/// The recording back end: when VANTRIS_RECORD_MESSAGE_BOXES names a file, a box that an
/// on-screen hook would show is appended to that file instead ("[title]", the text, a line
/// feed), and nobody has to close it. False when not recording (the hook shows the box).
bool RecordMessageBox(const char* title, const char* text);
/// The answer a recorded box gets: kMessageBoxOk, or for a question the one that
/// VANTRIS_RECORD_ANSWER names ("yes" or "no"; No when unset), also appended to the record
/// ("answered: Yes").
int RecordedAnswer(uint32_t style);

}  // namespace Platform
