/*
 * Registers Mouse with the class system, with Win32Mouse as its parent.
 */
#include "render/input/mouse.h"

VANTRIS_IMPLEMENT_CLASS(Input::Mouse, "MOUS", Win32::Win32Mouse)
