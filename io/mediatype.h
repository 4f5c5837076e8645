// IO::MediaType: the type and subtype texts describing a stream's content ("image", "png").
// A plain value; writers that know their content set it on the stream.
#pragma once

#include "foundation/util/string.h"

namespace IO {

class MediaType {
public:
    MediaType() = default;
    MediaType(const String& type, const String& subType) : type_(type), subType_(subType) {}

    void Set(const String& type, const String& subType) {
        type_ = type;
        subType_ = subType;
    }
    const String& GetType() const { return type_; }
    const String& GetSubType() const { return subType_; }
    /// "type/subtype", or the empty text when both are empty.
    String AsString() const;

    bool operator==(const MediaType& rhs) const {
        return type_ == rhs.type_ && subType_ == rhs.subType_;
    }
    bool operator!=(const MediaType& rhs) const { return !(*this == rhs); }

private:
    String type_;
    String subType_;
};

}  // namespace IO
