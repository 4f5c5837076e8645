// The default keyboard the input server creates.
#pragma once

#include "render/input/keyboardbase.h"

namespace Input {

class Keyboard : public Base::KeyboardBase {
    VANTRIS_DECLARE_CLASS(Keyboard)
};

}  // namespace Input
VANTRIS_REGISTER_CLASS(Input::Keyboard);
