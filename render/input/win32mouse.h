// The window level of the default mouse; adds nothing.
#pragma once

#include "render/input/mousebase.h"

namespace Win32 {

class Win32Mouse : public Base::MouseBase {
    VANTRIS_DECLARE_CLASS(Win32Mouse)
};

}  // namespace Win32
