// Primitive: an invisible hit shape (a circle, a box or a convex polygon) that answers hit
// tests and draws nothing. Layouts give labels and buttons a child "mask" of this class to
// narrow their clickable area.
#pragma once

#include "coreui/element.h"
#include "foundation/util/array.h"

namespace CoreUI {

class Primitive : public Element {
    VANTRIS_DECLARE_CLASS(Primitive)
public:
    Primitive();
    ~Primitive() override;

    /// The common attributes, "type" (required) and for "polygon" "vertexes" (required):
    /// numbers separated by commas, taken in pairs x, y, pixel offsets from the centre.
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// "circle": strictly inside the circle of half the larger side; "box": the element's
    /// rectangle test; "polygon": inside the convex polygon (either winding); any other
    /// type hits everywhere. Circle and polygon ignore visibility and registration, so a
    /// hidden mask still shapes its parent's clickable area.
    bool HitTest(const float2& point) override;
    /// The circle's square (a pixel larger, for rounding), the box's rectangle; a polygon
    /// and any other type may be hit anywhere.
    int32_t HitBounds(FloatRect& bounds) const override;
    /// Takes any number of vertices (the polygon's), not only four corners.
    void SetCornerOffsets(const FixedArray<float2>& offsets) override;
    /// Nothing: no animator, no children, no record.
    void Update() override;
    void Render() override;

    void SetType(const String& type);
    const String& GetType() const { return type_; }
    const Array<float2>& GetVertices() const { return polygon_; }

private:
    bool PolygonHit(const float2& pixels) const;

    String type_;
    Array<float2> polygon_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Primitive);
