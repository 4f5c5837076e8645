// Attr::AttributeContainer: a small dictionary of attributes keyed by id and kept in id
// order. Managers and entities hold attributes in it that do not live in a table row.
#pragma once

#include "db/attr/attribute.h"
#include "foundation/util/sortedmap.h"

namespace Attr {

class AttributeContainer {
public:
    AttributeContainer() = default;

    /// Whether an attribute with that id is held.
    bool HasAttr(const AttrId& id) const { return attrs_.Contains(id); }
    /// Replaces the value of the entry with the attribute's id, else adds an entry.
    void SetAttr(const Attribute& attr);
    /// Adds an entry without looking for one with the same id.
    void AddAttr(const Attribute& attr);
    /// The held attribute; an id that is not held is fatal.
    const Attribute& GetAttr(const AttrId& id) const;
    /// Removes every entry; the storage stays for reuse.
    void Clear() { attrs_.Clear(); }
    /// The entries, in id (definition address) order.
    const SortedMap<AttrId, Attribute>& GetAttrs() const { return attrs_; }

private:
    SortedMap<AttrId, Attribute> attrs_;
};

}  // namespace Attr
