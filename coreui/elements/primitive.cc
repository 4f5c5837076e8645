/*
 * Defines a hit shape that draws nothing. The type string picks how HitBounds and HitTest answer.
 * A polygon's vertices come from the layout or from SetCornerOffsets. Hit points arrive normalised
 * and are scaled to a 1024 by 768 pixel space, where the circle and the polygon are tested around
 * the element's position.
 */
#include "coreui/elements/primitive.h"

#include <cstdlib>

#include "io/xmlreader.h"

VANTRIS_IMPLEMENT_ELEMENT_CLASS(CoreUI::Primitive, "PRIM", CoreUI::Element)

namespace CoreUI {

// A hidden mask keeps its shape (but a box, which answers as any element).
Primitive::Primitive() { SetHitsWhileHidden(true); }

Primitive::~Primitive() = default;

void Primitive::ParseXmlAttributes(IO::XmlReader* reader) {
    Element::ParseXmlAttributes(reader);
    SetType(reader->GetString("type"));
    if (type_ != "polygon") return;
    // For example, "10,0,0,10,-10,0" gives three vertices, while "1,2,3" gives one vertex and
    // drops the 3.
    const Array<String> pieces = reader->GetString("vertexes").Tokenize(",");
    // Pairs of numbers; an odd last number has no partner and is left out.
    FixedArray<float2> vertices(pieces.Size() / 2);
    for (int32_t i = 0; i + 1 < pieces.Size(); i += 2)
        vertices[i / 2] = float2(float(std::atof(pieces[i].AsCharPtr())), float(std::atof(pieces[i + 1].AsCharPtr())));
    SetCornerOffsets(vertices);
}

void Primitive::SetCornerOffsets(const FixedArray<float2>& offsets) {
    polygon_.Clear();
    for (int32_t i = 0; i < offsets.Size(); i++) polygon_.Append(offsets[i]);
    NoteHitChange(true);
}

void Primitive::SetType(const String& type) {
    type_ = type;
    NoteHitChange(true);
}

int32_t Primitive::HitBounds(FloatRect& bounds) const {
    if (type_ == "circle") {
        const float2 centre = GetPosition();
        const float2 size = GetSize();
        // The square is one pixel larger than the hit circle and is given in normalised units. A
        // size of 40 by 20 at centre (512, 384) gives radius 21 and bounds (491/1024, 363/768,
        // 533/1024, 405/768).
        const float radius = (size.x() > size.y() ? size.x() : size.y()) / 2.0f + 1.0f;
        bounds.set((centre.x() - radius) / 1024.0f, (centre.y() - radius) / 768.0f, (centre.x() + radius) / 1024.0f,
                   (centre.y() + radius) / 768.0f);
        return HitInBounds;
    }
    if (type_ == "box") return OwnHitBounds(bounds);
    // A polygon with fewer than three vertices is never hit, which matches PolygonHit.
    if (type_ == "polygon" && polygon_.Size() < 3) return NoHit;
    return HitAnywhere;
}

bool Primitive::HitTest(const float2& point) {
    const float2 pixels(point.x() * 1024.0f, point.y() * 768.0f);
    if (type_ == "circle") {
        const float2 centre = GetPosition();
        const float2 size = GetSize();
        const float radius = (size.x() > size.y() ? size.x() : size.y()) / 2.0f;
        const float dx = centre.x() - pixels.x();
        const float dy = centre.y() - pixels.y();
        return dx * dx + dy * dy < radius * radius;
    }
    if (type_ == "box") return Element::HitTest(point);
    if (type_ == "polygon") return PolygonHit(pixels);
    return true;
}

bool Primitive::PolygonHit(const float2& pixels) const {
    // A polygon needs three corners to cover anything.
    const int32_t n = polygon_.Size();
    if (n < 3) return false;
    const float2 centre = GetPosition();
    const float dx = pixels.x() - centre.x();
    const float dy = pixels.y() - centre.y();
    auto cross = [&](const float2& a, const float2& b) {
        return (dy - a.y()) * (b.x() - a.x()) - (dx - a.x()) * (b.y() - a.y());
    };
    // Every edge must see the point on the same side as the first: positive, or not.
    const bool positive = cross(polygon_[0], polygon_[1]) > 0.0f;
    for (int32_t k = 1; k < n - 1; k++)
        if ((cross(polygon_[k], polygon_[k + 1]) > 0.0f) != positive) return false;
    // The closing edge, from the last vertex back to the first, is checked last. A cross product
    // of zero counts as not positive. So for the square (-10,-10), (10,-10), (10,10), (-10,10),
    // the centre is a hit but the point (0,-10) on its first edge is missed.
    return (cross(polygon_[n - 1], polygon_[0]) > 0.0f) == positive;
}

void Primitive::Update() {}

void Primitive::Render() {}

}  // namespace CoreUI
