// Script::KeyboardPartner: the keyboard state of the input server ("Input::InputServer"),
// as the key condition asks it: which keys went up this frame.
#pragma once

#include "foundation/util/string.h"

namespace Script {

class KeyboardPartner {
public:
    virtual ~KeyboardPartner() = default;
    /// Whether the named key ("Escape", "Space", "A"...) went up this frame; false for a
    /// name the input layer does not know.
    virtual bool KeyWentUp(const String& keyName) const = 0;
    virtual bool AnyKeyWentUp() const = 0;
};

}  // namespace Script
