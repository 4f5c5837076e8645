// The interface of the layout targets: the game clock, a UI renderer whose messages go
// nowhere and the UI manager, made once per process. A target opens the manager for each
// input and closes it again, so no window of an input outlives it.
#pragma once

#include <cstdint>

#include "coreui/uimanager.h"

namespace FuzzSupport {

/// Sets up the process (damaged layouts are refused: their fatal error reports are the
/// readers' designed answer) and the interface once; opens the manager.
void OpenInterface();
/// Detaches every window and closes the manager.
void CloseInterface();
/// Frames of the interface: the clock steps, windows update and render, records flush.
void InterfaceFrames(int32_t count);

}  // namespace FuzzSupport
