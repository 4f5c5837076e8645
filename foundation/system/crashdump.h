// Crash dumps: when the process dies of a fatal signal or a fatal error, a dump file is
// written beside the executable, named "<executable name>_YYYY-MM-DD_HH-MM-SS.dmp" in local
// time, or under the same name in the fallback folder (the user's data folder) when the
// executable's folder cannot be written. It holds the signal, the faulting address, a
// backtrace and the build stamp.
#pragma once

#include <csignal>

#include "foundation/util/string.h"

/// Makes CrashDumpFilter the handler of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and
/// precomputes what the handler needs (it may only make async-signal-safe calls).
void InstallCrashDumpFilter();
/// The fatal-signal handler: writes a dump, then lets the signal's default action end
/// the process.
void CrashDumpFilter(int signal, siginfo_t* info, void* context);
/// Writes a dump beside the executable (else in the fallback folder), with the signal's
/// information when info is given (null outside a signal handler). True only when the
/// whole dump was written; false when no file name can be built, no file can be created
/// or a write fails.
bool WriteCrashDump(const siginfo_t* info);
/// Writes a dump into the file at path, replacing it; the result as for WriteCrashDump.
bool WriteCrashDumpFile(const char* path, const siginfo_t* info);
/// Creates the file of a dump without signal information (beside the executable, else in
/// the fallback folder) and returns its descriptor, or -1; GetLastCrashDumpPath names it.
/// Lets the fatal-error path name the dump before it writes it.
int OpenCrashDump();
/// Writes a dump into the open file and closes it; the result as for WriteCrashDump.
bool WriteCrashDumpTo(int fd, const siginfo_t* info);
/// The path of the dump file last created, or an empty text when none was.
const char* GetLastCrashDumpPath();
/// Folder for dumps when the executable's folder cannot be written (an installed game):
/// the application names the user's data folder here. Null or empty: none.
void SetCrashDumpFallbackFolder(const char* folder);
/// Full path of the dump file for the current local time; empty when the executable's
/// path cannot be read.
String BuildCrashDumpFileName();
