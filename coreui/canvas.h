// CoreUI::Canvas: the root element of a window. It draws nothing itself; it updates and
// renders its children, answers hit tests through them, moves its whole tree with its
// animator and removes children whose one-shot effect has finished.
#pragma once

#include "coreui/element.h"

namespace CoreUI {

class Canvas : public Element {
    VANTRIS_DECLARE_CLASS(Canvas)

    Canvas();
    ~Canvas() override;

    void Register() override;
    void Unregister() override;
    /// Freezes while the application has lost the input focus (unless the loading screen
    /// shows); a position track moves the whole tree, a colour track fades every child.
    void Update() override;
    /// Every visible child, and every child that renders while hidden (video).
    void Render() override;
    /// True when any child is hit; the canvas's own rectangle is not tested.
    bool HitTest(const float2& point) override;
    /// Moves the whole tree.
    void MoveWithChildren(const float2& pixels) override;

    /// Own colour := colour; every direct child keeps its r, g, b and takes the alpha.
    void SetColorWithChildren(const float4& colour);
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Canvas);
