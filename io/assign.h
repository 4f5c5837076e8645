// IO::Assign: one named path prefix, the name (without ":") with its unresolved value.
// The element type of IO::AssignRegistry::GetAllAssigns.
#pragma once

#include "foundation/util/keyvaluepair.h"
#include "foundation/util/string.h"

namespace IO {

class Assign : public KeyValuePair<String, String> {
public:
    Assign() = default;
    Assign(const String& name, const String& value) : KeyValuePair<String, String>(name, value) {}

    const String& GetName() const { return Key(); }
    const String& GetValue() const { return Value(); }
};

}  // namespace IO
