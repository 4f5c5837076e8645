// Crash dumps: when the process dies of a fatal signal or a fatal error, a dump file is
// written beside the executable, named "<executable name>_YYYY-MM-DD_HH-MM-SS.dmp" in local
// time. It holds the signal, the faulting address, a backtrace and the build stamp.
#pragma once

#include <csignal>

#include "foundation/util/string.h"

/// Makes CrashDumpFilter the handler of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and
/// precomputes what the handler needs (it may only make async-signal-safe calls).
void InstallCrashDumpFilter();
/// The fatal-signal handler: writes a dump, then lets the signal's default action end
/// the process.
void CrashDumpFilter(int signal, siginfo_t* info, void* context);
/// Writes a dump beside the executable, with the signal's information when info is
/// given (null outside a signal handler). True only when the whole dump was written;
/// false when no file name can be built, the file cannot be created or a write fails.
bool WriteCrashDump(const siginfo_t* info);
/// Writes a dump into the file at path, replacing it; the result as for WriteCrashDump.
bool WriteCrashDumpFile(const char* path, const siginfo_t* info);
/// Full path of the dump file for the current local time; empty when the executable's
/// path cannot be read.
String BuildCrashDumpFileName();
