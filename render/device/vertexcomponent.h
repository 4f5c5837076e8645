// One vertex attribute of a vertex layout: semantic and its index, format and stream.
#pragma once

#include <cstdint>

#include "foundation/util/string.h"

namespace CoreGraphics {

class VertexComponent {
public:
    enum SemanticName { Position = 0, Normal = 1, Tangent = 2, Binormal = 3, TexCoord = 4, Color = 5,
                        SkinWeights = 6, SkinJIndices = 7, Invalid = 8 };
    enum Format { Float = 0, Float2, Float3, Float4, UByte4, Short2, Short4, UByte4N, Short2N, Short4N,
                  ByteColor, Float16, Float16_2, Float16_3, Float16_4 };

    VertexComponent() = default;
    VertexComponent(SemanticName semantic, int32_t semanticIndex, Format format, int32_t streamIndex = 0)
        : semanticName_(semantic), semanticIndex_(semanticIndex), format_(format), streamIndex_(streamIndex) {}

    SemanticName GetSemanticName() const { return semanticName_; }
    int32_t GetSemanticIndex() const { return semanticIndex_; }
    Format GetFormat() const { return format_; }
    int32_t GetStreamIndex() const { return streamIndex_; }
    /// Byte size of the format; a code above 14 is a fatal error.
    int32_t GetByteSize() const;
    /// Short semantic name, index and format name, as in "pos0Float3".
    String GetSignature() const;
    static String FormatToString(Format format);
    /// The program input location that a component of this semantic and index feeds.
    static int32_t AttributeLocation(SemanticName semantic, int32_t semanticIndex);

    bool operator==(const VertexComponent& rhs) const {
        return semanticName_ == rhs.semanticName_ && semanticIndex_ == rhs.semanticIndex_ && format_ == rhs.format_ &&
               streamIndex_ == rhs.streamIndex_;
    }

private:
    SemanticName semanticName_ = Invalid;
    int32_t semanticIndex_ = 0;
    Format format_ = Float;
    int32_t accessCode_ = 3;
    int32_t streamIndex_ = 0;
    int32_t unused_ = 0;
};

}  // namespace CoreGraphics
