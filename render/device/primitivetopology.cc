/*
 * Converts topology codes to and from their names, and turns primitive counts into vertex counts
 * and back for each topology.
 */
#include "render/device/primitivetopology.h"

#include "foundation/core/debug.h"

namespace CoreGraphics {

namespace {
// Slot 0 is null for InvalidPrimitiveTopology so that each name sits at its code's index;
// FromString therefore starts at 1.
const char* const kTopologyNames[] = {nullptr, "PointList", "LineList", "LineStrip", "TriangleList",
                              "TriangleStrip", "RectList", "QuadList"};
}

PrimitiveTopology::Code PrimitiveTopology::FromString(const String& text) {
    for (int i = 1; i <= 7; i++)
        if (text == kTopologyNames[i]) return Code(i);
    Error("PrimitiveTopology::FromString(): invalid string '%s'!", text.AsCharPtr());
}

String PrimitiveTopology::ToString(Code code) {
    if (code >= PointList && code <= QuadList) return kTopologyNames[code];
    Error("PrimitiveTopology::ToString(): invalid topology code!");
}

int32_t PrimitiveTopology::NumberOfVertices(Code topology, int32_t n) {
    switch (topology) {
    case PointList: return n;
    case LineList: return 2 * n;
    case LineStrip: return n + 1;
    case TriangleList:
    // RectList is counted like a triangle list, with three vertices per primitive.
    case RectList: return 3 * n;
    case TriangleStrip: return n + 2;
    case QuadList: return 4 * n;
    default: Error("PrimitiveTopology::NumberOfVertices(): invalid topology!");
    }
}

int32_t PrimitiveTopology::NumberOfPrimitives(Code topology, int32_t n) {
    switch (topology) {
    case PointList: return n;
    case LineList: return n / 2;
    case LineStrip: return n - 1;
    case TriangleList:
    // Integer division drops leftover vertices: 7 vertices in a triangle list give 2 primitives.
    // For strips the two functions undo each other: 4 strip triangles need 6 vertices, and 6
    // vertices give back 4.
    case RectList: return n / 3;
    case TriangleStrip: return n - 2;
    case QuadList: return n / 4;
    default: Error("PrimitiveTopology::NumberOfPrimitives(): invalid topology!");
    }
}

}  // namespace CoreGraphics
