// CoreUI::Canvas: the root element of a window. It draws nothing itself; it updates and
// renders its children, answers hit tests through them, moves its whole tree with its
// animator and removes children whose one-shot effect has finished. As the root of a tree
// it keeps the bounds of where its children can be hit, so that a point outside costs one
// rectangle test.
#pragma once

#include "coreui/element.h"

namespace CoreUI {

class Canvas : public Element {
    VANTRIS_DECLARE_CLASS(Canvas)

    /// Something that drives part of the canvas's tree itself, as one animation for many
    /// elements: stepped at each update of the canvas (under the same rules as the elements'
    /// own animators), before the children update.
    class UpdateHook {
    public:
        virtual void OnCanvasUpdate() = 0;

    protected:
        ~UpdateHook() = default;
    };

    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Register() override;
    void Unregister() override;
    /// Freezes while the application has lost the input focus (unless the loading screen
    /// shows); a position track moves the whole tree, a colour track fades every child.
    void Update() override;
    /// Every visible child, and every child that renders while hidden (video).
    void Render() override;
    /// True when any child is hit; the canvas's own rectangle is not tested.
    bool HitTest(const float2& point) override;
    /// HitTest and ChildAt of this class in one walk over the children (the UI manager asks
    /// both of the window it routes the mouse to): what HitTest answers, with what ChildAt
    /// answers in `child` (borrowed; null for none, and when HitTest is false).
    bool HitTestAndChildAt(const float2& point, Element*& child);
    /// The union of the children's.
    int32_t HitBounds(FloatRect& bounds) const override;
    /// Takes the area of a child whose hit area grew into the kept bounds, or notes that
    /// they may be too large.
    void OnHitAreaChanged(Element* child, bool grows) override;
    /// Told once after elements under it moved untold (MoveUntold): `area` (normalised) holds
    /// where they can be hit now. Inline: a bar tells it at every scroll.
    void TakeMovedArea(FloatRect area) {
        // (By value: the caller's union arrives in registers, not through memory it has just
        // written field by field.)
        // Under another element the root keeps the bounds: tell it this whole tree may have
        // grown.
        if (parent_ != nullptr) {
            NoteHitChange(true);
            return;
        }
        BumpHitGeneration();
        if (boundsState_ == BoundsInvalid) return;
        // As for each element told by itself: what was there may still be in the bounds.
        boundsState_ = BoundsLoose;
        // The area joins the kept bounds as a child's HitInBounds area does (see
        // OnHitAreaChanged).
        UniteHitArea(hitArea_, hitBounds_, HitInBounds, area);
    }
    /// `area`/`bounds` := their union with `childArea`/`childBounds`; an empty or undefined
    /// rectangle (a NaN) holds no point.
    static void UniteHitArea(int32_t& area, FloatRect& bounds, int32_t childArea, const FloatRect& childBounds) {
        if (childArea == NoHit || area == HitAnywhere) return;
        if (childArea == HitInBounds &&
            !(childBounds.left <= childBounds.right && childBounds.top <= childBounds.bottom)) {
            return;
        }
        if (childArea == HitAnywhere || area == NoHit) {
            area = childArea;
            bounds = childBounds;
            return;
        }
        bounds.set(childBounds.left < bounds.left ? childBounds.left : bounds.left,
                   childBounds.top < bounds.top ? childBounds.top : bounds.top,
                   childBounds.right > bounds.right ? childBounds.right : bounds.right,
                   childBounds.bottom > bounds.bottom ? childBounds.bottom : bounds.bottom);
    }
    /// A canvas placed under another element no longer keeps bounds of its own.
    void SetParent(const RefPtr<Element>& parent) override;
    /// Moves the whole tree.
    void MoveWithChildren(const float2& pixels) override;

    /// Own colour := colour; every direct child keeps its r, g, b and takes the alpha.
    void SetColorWithChildren(const float4& colour);

    /// The kept bounds: NoHit, HitInBounds or HitAnywhere as HitBounds answers, and whether
    /// they are exact (no larger than the union of the children's). Rebuilt when needed.
    int32_t GetKeptHitBounds(FloatRect& bounds, bool& exact);

    /// False only where HitTest is sure to answer false: outside the kept bounds of a root
    /// canvas. Inline, so that a window passes over a point far from its elements without
    /// calling its canvas.
    bool MayHit(const float2& point) const {
        return parent_ != nullptr || boundsState_ == BoundsInvalid || InsideKeptBounds(point);
    }

    /// One hook at most (null: none); not owned, the owner takes it away before it goes.
    void SetUpdateHook(UpdateHook* hook) { updateHook_ = hook; }
    UpdateHook* GetUpdateHook() const { return updateHook_; }

private:
    enum BoundsState { BoundsInvalid = 0, BoundsLoose = 1, BoundsExact = 2 };
    /// The union of the children's hit bounds into `bounds`.
    int32_t UniteChildBounds(FloatRect& bounds) const;
    void RebuildHitBounds();
    bool InsideKeptBounds(const float2& point) const {
        return hitArea_ == HitAnywhere || (hitArea_ == HitInBounds && hitBounds_.inside(point.x(), point.y()));
    }

    FloatRect hitBounds_;
    int32_t hitArea_ = NoHit;
    int32_t boundsState_ = BoundsInvalid;
    UpdateHook* updateHook_ = nullptr;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Canvas);
