// Registry of the interface element classes, keyed by the node names of layout files
// (which are the class names). Filled by the element classes' RegisterClass during static
// initialisation; the widget manager destroys it when it closes.
#pragma once

#include "foundation/core/fourcc.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rtti.h"
#include "foundation/util/string.h"

class ElementFactory {
public:
    /// The element registry, created on first call.
    static ElementFactory* Instance();
    static bool HasInstance();
    /// Empties the table and frees the instance; a later Instance makes a new, empty one.
    static void Destroy();

    /// Adds the name unless it is already present (then nothing happens).
    void Register(Rtti* rtti, const String& className);
    bool ClassExists(const String& className) const;
    /// The record of a registered name; null for an unknown one.
    Rtti* FindRtti(const String& className) const;
    /// A new object of the name's class; null for an unknown name.
    RefPtr<Core::RefCounted> Create(const String& className) const;

private:
    ElementFactory();
    ~ElementFactory();
    struct Table;
    Table* table_;
};

namespace Core {
/// RegisterClass of an element class: sets up the process, then enters the record into the
/// element registry under the class name unless the name is known there.
bool RegisterWithElementFactory(Rtti* rtti, const char* className, FourCC code);
}  // namespace Core
