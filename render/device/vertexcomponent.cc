/*
 * Maps vertex component formats and semantics to byte sizes, names, signatures and program input
 * locations through tables indexed by enum value.
 */
#include "render/device/vertexcomponent.h"

#include "foundation/core/debug.h"

namespace CoreGraphics {

namespace {
// All three tables follow their enum's order, so the enum value is the index; Format has 15 codes
// and SemanticName 8 valid ones.
const char* const kFormatNames[] = {"Float", "Float2", "Float3", "Float4", "UByte4", "Short2", "Short4", "UByte4N",
                                    "Short2N", "Short4N", "ByteColor", "Float16", "Float16_2", "Float16_3",
                                    "Float16_4"};
// For example Float3 is 3 × 4 = 12 bytes and Short2N is 2 × 2 = 4.
const int32_t kFormatSizes[] = {4, 8, 12, 16, 4, 4, 8, 4, 4, 8, 4, 2, 4, 6, 8};
const char* const kSemanticNames[] = {"pos", "nrm", "tan", "bin", "tex", "clr", "skw", "sji"};
}  // namespace

int32_t VertexComponent::GetByteSize() const {
    if (format_ < Float || format_ > Float16_4) Error("Can't happen");
    return kFormatSizes[format_];
}

String VertexComponent::FormatToString(Format format) {
    if (format < Float || format > Float16_4) Error("VertexComponent::FormatToString(): invalid Format code!");
    return kFormatNames[format];
}

String VertexComponent::GetSignature() const {
    if (semanticName_ < Position || semanticName_ > SkinJIndices) Error("can't happen!");
    String signature = kSemanticNames[semanticName_];
    // The index is written as decimal digits between the name and the format, so TexCoord index 1
    // with Float2 gives "tex1Float2".
    signature.AppendInt(semanticIndex_);
    signature.Append(FormatToString(format_));
    return signature;
}

int32_t VertexComponent::AttributeLocation(SemanticName semantic, int32_t semanticIndex) {
    // The locations our effect programs declare for their inputs (docs/effect-format.md).
    switch (semantic) {
    case Position: return 0;
    case Color: return 1;
    // The first texture coordinate takes 2 and later ones count up from 8: index 1 gives 8, index
    // 3 gives 10.
    case TexCoord: return semanticIndex == 0 ? 2 : 8 + (semanticIndex - 1);
    case Normal: return 3;
    case Tangent: return 4;
    case Binormal: return 5;
    case SkinWeights: return 6;
    case SkinJIndices: return 7;
    default: return 15;
    }
}

}  // namespace CoreGraphics
