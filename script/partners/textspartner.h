// Script::TextsPartner: the texts manager ("TextsManager") as scripts, scene properties and
// interface elements see it: texts and their fonts by id and the game's localisation name.
#pragma once

#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Script {

class TextsPartner {
public:
    virtual ~TextsPartner() = default;
    /// The stored localisation with its first character upper-cased.
    virtual String GetLocalisation() = 0;
    /// Reads the localisation again from the static database.
    virtual void LoadLocalisation() = 0;
    /// The text of the id; the not-found text when the table has none.
    virtual const String& GetText(const Guid& id) const = 0;
    /// The text GetText gives for an unknown id.
    virtual String GetNotFoundText() const = 0;
    /// The font the text of the id is drawn in; empty when the table names none.
    virtual String GetTextFont(const Guid& /*id*/) const { return String(); }
};

}  // namespace Script
