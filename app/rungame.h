// The game's entry sequence: RunGame checks the program's own switches, builds the
// application, checks for another running copy, opens, runs and closes it, and ends the
// process. MakeCommandLineText turns the program's arguments into the one command-line
// text that RunGame takes.
#pragma once

#include "foundation/util/cmdline.h"
#include "foundation/util/string.h"

/// Exit code of a run refused for a bad value of a switch (1 is
/// GameAppBase::kExitCannotStart, 0 a normal end, also when another copy runs).
constexpr int kExitUsage = 2;

/// Runs the game with the command line (without the program name); ends the process with
/// the application's return code. "-h" or "--help" print the usage and end with 0; a bad
/// value of one of the program's own switches prints the problem and the usage to standard
/// error and ends with 2, before anything is opened. Without the game's content (see
/// App::LocateGameContent) it says so in one line on standard error and ends with 1.
/// SIGINT, SIGTERM and SIGHUP close the
/// game as its window's close button does.
[[noreturn]] void RunGame(const String& cmdLineText);

/// The usage text of the program's own switches.
String UsageText();

/// Checks the program's own switches: -1 when the game may run; otherwise the exit code
/// (0 for help, kExitUsage for a bad value) with `message` set to what to print.
int CheckCommandLine(const CmdLine& cmdLine, String& message);

/// The arguments argv[1..argc-1] as one text that CmdLine splits back into the same
/// arguments. An argument "-name=value" (an option joined to its value) gives the two
/// tokens name and value, as "=" separates them. Every other argument, and every value,
/// is one token: enclosed in double quotes when it is empty or holds a blank, tab, line
/// feed or "=", or begins with a double quote. A token cannot begin with a double quote
/// and a quoted one cannot hold one, so those double quotes are left out; the arguments
/// after it are never affected.
String MakeCommandLineText(int argc, const char* const* argv);
