/*
 * Registers Win32Mouse's runtime class with MouseBase as its parent.
 */
#include "render/input/win32mouse.h"

VANTRIS_IMPLEMENT_CLASS(Win32::Win32Mouse, "W3MS", Base::MouseBase)
