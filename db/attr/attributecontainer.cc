/*
 * Keeps attributes in an id-keyed sorted map: SetAttr overwrites by id, AddAttr inserts without a
 * lookup, and GetAttr treats an id that is not held as fatal.
 */
#include "db/attr/attributecontainer.h"

#include "foundation/core/debug.h"

namespace Attr {

void AttributeContainer::SetAttr(const Attribute& attr) {
    const int32_t index = attrs_.FindIndex(attr.GetAttrId());
    // An existing entry stays where it is and only its value is copied over.
    if (index != -1) {
        attrs_.ValueAtIndex(index).SetValue(attr.GetValue());
    } else {
        attrs_.Add(attr.GetAttrId(), attr);
    }
}

void AttributeContainer::AddAttr(const Attribute& attr) { attrs_.Add(attr.GetAttrId(), attr); }

const Attribute& AttributeContainer::GetAttr(const AttrId& id) const {
    const int32_t index = attrs_.FindIndex(id);
    if (index == -1) {
        Error("Attr::AttributeContainer::GetAttr(): attr '%s' not found!",
              id.IsValid() ? id.GetName().AsCharPtr() : "");
    }
    return attrs_.ValueAtIndex(index);
}

}  // namespace Attr
