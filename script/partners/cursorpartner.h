// Script::CursorPartner: the cursor manager's ("CursorManager") state that the game
// managers read.
#pragma once

namespace Script {

class CursorPartner {
public:
    virtual ~CursorPartner() = default;
    /// Whether the pointer is over interface elements (not over the scene).
    virtual bool IsPointerOverInterface() const = 0;
};

}  // namespace Script
