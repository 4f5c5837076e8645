// Label: a textured element (a picture from its window's atlas) whose clickable area can be
// narrowed to a direct child with the id "mask". Base of the animated labels.
#pragma once

#include "coreui/element.h"

namespace CoreUI {

class Label : public Element {
    VANTRIS_DECLARE_CLASS(Label)

public:
    Label();
    ~Label() override;

    /// While visible up the parent chain: steps the animator and applies all its tracks
    /// (the position moves the children with the label), then updates the children.
    void Update() override;
    /// The "mask" child's hit test when there is one (whatever the label's own visibility),
    /// else the element hit test.
    bool HitTest(const float2& point) override;
    int32_t HitBounds(FloatRect& bounds) const override;

    /// One frame of an element's animator as labels and buttons apply it: every track, the
    /// position through MoveWithChildren; the animator is dropped once it stops running.
    static void StepAnimatorWithChildren(Element& element);
    /// The game time source's frame time in seconds; 0 while it is paused or absent.
    static double FrameTime();
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Label);
