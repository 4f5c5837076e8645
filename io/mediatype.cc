/*
 * Joins type and subtype as "type/subtype"; both empty give empty text.
 */
#include "io/mediatype.h"

namespace IO {

String MediaType::AsString() const {
    if (type_.IsEmpty() && subType_.IsEmpty()) return String();
    String result = type_;
    result.Append("/");
    result.Append(subType_);
    return result;
}

}  // namespace IO
