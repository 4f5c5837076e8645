/*
 * Gives each shader feature name one bit of a 32-bit mask, in the order the names first appear,
 * and turns masks back into names.
 */
#include "render/shaders/shaderfeature.h"

#include "foundation/core/debug.h"

namespace CoreGraphics {

ShaderFeature::Mask ShaderFeature::StringToMask(const String& text) {
    Mask mask = 0;
    // On a fresh table "Alpha|Skinned" gives Alpha bit 0 and Skinned bit 1, so the mask is 3; a
    // repeated name reuses its bit, and empty text gives 0.
    Array<String> names = text.Tokenize("\t |");
    for (int32_t i = 0; i < names.Size(); i++) {
        InternedString name(names[i].AsCharPtr());
        int32_t bit;
        const int32_t index = nameToBit_.FindIndex(name);
        if (index != -1) {
            bit = nameToBit_.ValueAtIndex(index);
        } else {
            if (nextBit_ >= kMaxFeatures)
                Error("ShaderFeature: more then %d unqiue shader features requested!", int(kMaxFeatures));
            bit = nextBit_++;
            nameToBit_.Add(name, bit);
            bitToName_.Append(name);
        }
        mask |= Mask(1) << bit;
    }
    return mask;
}

String ShaderFeature::MaskToString(Mask mask) const {
    String text;
    // Bits are visited from 0 up, so names come out lowest bit first; with only Alpha named, mask
    // 5 gives "Alpha|#2".
    for (int32_t bit = 0; bit < kMaxFeatures; bit++) {
        if (!(mask & (Mask(1) << bit))) continue;
        if (!text.IsEmpty()) text.Append("|");
        // A bit that no name has received is shown by its number.
        if (bit < bitToName_.Size()) text.Append(bitToName_[bit].Value());
        else {
            text.Append("#");
            text.AppendInt(bit);
        }
    }
    return text;
}

}  // namespace CoreGraphics
