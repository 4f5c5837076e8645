// Script::TextsPartner: the texts manager's ("TextsManager") locale.
#pragma once

#include "foundation/util/string.h"

namespace Script {

class TextsPartner {
public:
    virtual ~TextsPartner() = default;
    /// The stored locale with its first character upper-cased.
    virtual String GetLocale() = 0;
    /// Reads the locale again from the system variables.
    virtual void LoadSystemVariables() = 0;
};

}  // namespace Script
