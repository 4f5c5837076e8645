// The process-wide class registry: maps every registered class's name and FourCC code to
// its type record and creates objects from either key. Filled during static
// initialisation; read-only afterwards, so lookups need no lock.
#pragma once

#include "foundation/core/fourcc.h"
#include "foundation/core/rtti.h"
#include "foundation/util/string.h"

namespace Core {
class RefCounted;
}

class Factory {
public:
    /// The registry, created on first call (during static initialisation).
    static Factory* Instance();
    static bool HasInstance();
    /// Frees the tables and the instance; SystemExit calls it once. Nothing may use the
    /// registry afterwards.
    static void Destroy();

    /// Adds name and code. A name or a code registered before is fatal.
    void Register(Rtti* rtti, const String& className, FourCC code);
    bool ClassExists(const String& className) const;
    bool ClassExists(FourCC code) const;
    /// The record of a registered key; null for an unknown one.
    Rtti* FindRtti(const String& className) const;
    Rtti* FindRtti(FourCC code) const;
    /// A new object (reference count 0). An unknown key is fatal.
    Core::RefCounted* Create(const String& className) const;
    Core::RefCounted* Create(FourCC code) const;

private:
    Factory();
    ~Factory();
    struct Tables;
    Tables* tables_;
};

namespace Core {
/// RegisterClass of an ordinary registered class: sets up the process, then registers the
/// (possibly not yet constructed) record under name and code unless the name is known.
bool RegisterWithFactory(Rtti* rtti, const char* className, FourCC code);
}  // namespace Core
