// Script::InterfacePartner: the interface manager's ("InterfaceManager") state that the
// scripts read.
#pragma once

namespace Script {

class InterfacePartner {
public:
    virtual ~InterfacePartner() = default;
    virtual bool IsLoadScreenShown() const = 0;
    virtual bool IsPauseScreenShown() const = 0;
    /// The "cheats" command-line option.
    virtual bool IsCheatsEnabled() const = 0;
};

}  // namespace Script
