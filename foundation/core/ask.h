// Questions to the player: a box with the buttons Yes and No, beside the one-button boxes
// of Confirm (foundation/core/debug.h).
#pragma once

#include "foundation/core/debug.h"

/// Asks the player a question in a box titled "VANTRIS3 QUESTION"; true for Yes. The game
/// window steps aside for it, as for Confirm's box. The question goes to standard error as
/// every box does; where no box can be shown (no display, boxes turned off) nobody can
/// answer, and the answer is No.
bool Ask(const char* format, ...) VANTRIS_PRINTF(1, 2);
