/*
 * Registers Keyboard with the class system, with KeyboardBase as its parent.
 */
#include "render/input/keyboard.h"

VANTRIS_IMPLEMENT_CLASS(Input::Keyboard, "KBRD", Base::KeyboardBase)
