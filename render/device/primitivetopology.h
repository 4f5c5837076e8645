// Primitive topology codes and their names and vertex counts.
#pragma once

#include <cstdint>

#include "foundation/util/string.h"

namespace CoreGraphics {

class PrimitiveTopology {
public:
    enum Code {
        InvalidPrimitiveTopology = 0,
        PointList = 1,
        LineList = 2,
        LineStrip = 3,
        TriangleList = 4,
        TriangleStrip = 5,
        RectList = 6,
        QuadList = 7,
    };
    /// Exact, case-sensitive; another text is a fatal error.
    static Code FromString(const String& text);
    static String ToString(Code code);
    static int32_t NumberOfVertices(Code topology, int32_t primitives);
    static int32_t NumberOfPrimitives(Code topology, int32_t vertices);
};

}  // namespace CoreGraphics
