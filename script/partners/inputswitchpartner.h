// Script::InputSwitchPartner: the scene input manager's ("Q2DInputManager") switch.
#pragma once

namespace Script {

class InputSwitchPartner {
public:
    virtual ~InputSwitchPartner() = default;
    virtual void SetInputEnabled(bool enabled) = 0;
};

}  // namespace Script
