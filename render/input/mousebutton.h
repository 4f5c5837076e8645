// Mouse button codes.
#pragma once

namespace Input {

class MouseButton {
public:
    enum Code { LeftButton = 0, RightButton = 1, MiddleButton = 2, NumMouseButtons = 3, InvalidMouseButton = 4 };
};

}  // namespace Input
