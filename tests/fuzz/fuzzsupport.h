// Shared set-up of the fuzz targets: the engine's process set-up, a console that keeps
// quiet, an IO server on the fuzzing thread, and a private folder for the input files that
// is also the game's home folder.
// A target says what a fatal error report means for its reader: for some readers it is
// the designed answer to a bad file (the input is refused), for others it is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/util/string.h"

namespace FuzzSupport {

enum class FatalErrors {
    AreFaults,      // the process ends, and the fuzzer keeps the input
    RefuseTheInput  // the reader's designed answer: the input is dropped
};

/// Thrown instead of ending the process when fatal errors refuse the input.
struct RefusedInput {};

/// Sets everything up once per process (later calls only return), then takes the
/// target's policy for fatal errors.
void Setup(FatalErrors policy);
/// The set-up alone; the fuzzer calls it before it installs its signal handlers.
void SetupOnce();

/// Writes the input to `fileName` in the private folder and returns its path.
String WriteInput(const uint8_t* data, size_t size, const char* fileName);

/// The private folder, ending in "/"; also the game's home folder (VANTRIS_HOME).
const String& Folder();

/// Writes the input as the layout "export:ui/<layoutName>" and returns its path.
String WriteLayout(const uint8_t* data, size_t size, const char* layoutName);

}  // namespace FuzzSupport
