// The process's one table of shader feature names: each new name gets the next of 32 bits,
// so a feature has the same bit in every effect; masks convert to and from "A|B" texts.
#pragma once

#include <cstdint>

#include "foundation/util/array.h"
#include "foundation/util/internedstring.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace CoreGraphics {

class ShaderFeature {
public:
    using Mask = uint32_t;
    static constexpr int32_t kMaxFeatures = 32;

    /// Names split at tabs, blanks and bars; a 33rd distinct name is a fatal error.
    Mask StringToMask(const String& text);
    /// The names of the set bits, joined by "|", lowest bit first.
    String MaskToString(Mask mask) const;

private:
    int32_t nextBit_ = 0;
    SortedMap<InternedString, int32_t> nameToBit_;
    Array<InternedString> bitToName_;
};

}  // namespace CoreGraphics
