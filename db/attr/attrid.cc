/*
 * Maps attribute names to ids through the definition registry; an unknown name is fatal in the
 * constructor but only answers false in IsValidName.
 */
#include "db/attr/attrid.h"

#include "foundation/core/debug.h"

namespace Attr {

AttrId::AttrId(const ::String& name) : spec_(AttributeSpec::FindByName(name)) {
    if (spec_ == nullptr) {
        Error("AttrId::AttrId(): invalid attribute name '%s'\n", name.AsCharPtr());
    }
}

bool AttrId::IsValidName(const ::String& name) { return AttributeSpec::FindByName(name) != nullptr; }

}  // namespace Attr
