// The default mouse the input server creates.
#pragma once

#include "render/input/win32mouse.h"

namespace Input {

class Mouse : public Win32::Win32Mouse {
    VANTRIS_DECLARE_CLASS(Mouse)
};

}  // namespace Input
VANTRIS_REGISTER_CLASS(Input::Mouse);
