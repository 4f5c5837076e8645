// The game's entry sequence: RunGame builds the application, checks for another running
// copy, opens, runs and closes it, and ends the process. MakeCommandLineText turns the
// program's arguments into the one command-line text that RunGame takes.
#pragma once

#include "foundation/util/string.h"

/// Runs the game with the command line (without the program name); ends the process with
/// the application's return code (0), also when another copy runs.
[[noreturn]] void RunGame(const String& cmdLineText);

/// The arguments argv[1..argc-1] joined by blanks so that CmdLine gives them back as the
/// same tokens: an argument with a blank, tab or line feed, an empty one and one that begins
/// with a double quote are enclosed in double quotes (double quotes inside such an argument
/// cannot be kept and are left out). "=" stays a separator, so "-x=5" means "-x 5".
String MakeCommandLineText(int argc, const char* const* argv);
