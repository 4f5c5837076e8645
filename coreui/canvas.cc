#include "coreui/canvas.h"

#include "game/gametimesource.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "scene2d/scenepartners.h"

VANTRIS_IMPLEMENT_ELEMENT_CLASS(CoreUI::Canvas, "UICV", CoreUI::Element)

namespace CoreUI {

namespace {
/// The application lost the input focus (the mouse tells).
bool InputFocusLost() {
    if (!Input::InputServer::HasInstance()) return false;
    const RefPtr<Input::Mouse>& mouse = Input::InputServer::Instance()->GetDefaultMouse();
    return mouse.IsValid() && mouse->IsFocusLost();
}
}  // namespace

// A nested canvas tests its children whatever its own flag says.
Canvas::Canvas() { SetHitsWhileHidden(true); }
Canvas::~Canvas() = default;

void Canvas::Register() { Element::Register(); }
void Canvas::Unregister() {
    Element::Unregister();
    boundsState_ = BoundsInvalid;
}

void Canvas::Update() {
    // Everything freezes while the game is in the background, unless it is loading.
    if (InputFocusLost() && !Q2D::ScenePartners::Get()->IsLoadingScreenShown()) return;
    if (!IsVisible() && !updateWhileHidden) return;
    if (animator.IsValid()) {
        RefPtr<UIAnimator> a = animator;
        a->Step(GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f);
        if (a->HasPosition()) MoveWithChildren(a->GetPosition());
        if (a->HasColor()) SetColorWithChildren(a->GetColor());
        dirty = true;
        if (!a->IsRunning()) {
            if (a->HasPosition()) MoveWithChildren(a->GetEndPosition());
            if (animator == a) animator = nullptr;
        }
    }
    if (updateHook_ != nullptr) updateHook_->OnCanvasUpdate();
    for (int32_t i = 0; i < children_.Size();) {
        if (children_[i]->IsFinishedEffect()) {
            RemoveChild(children_[i]);
        } else {
            i++;
        }
    }
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->Update();
}

void Canvas::Render() {
    for (int32_t i = 0; i < children_.Size(); i++) {
        Element* child = children_[i].Get();
        if (child->IsVisible() || child->RendersWhileHidden()) child->Render();
    }
}

bool Canvas::HitTest(const float2& point) {
    // Only a root hears of the changes under it (a canvas placed under another element
    // tests its children every time).
    if (parent_ == nullptr) {
        if (boundsState_ == BoundsInvalid) RebuildHitBounds();
        if (!InsideKeptBounds(point)) return false;
    }
    // From the last child, as ChildAt looks: the child hit is most often among those added
    // last (a bar's pictures after the window's own elements), and any one hit answers.
    for (int32_t i = children_.Size() - 1; i >= 0; i--) {
        Element* child = children_[i].Get();
        // Most hidden children cannot answer (a scrolled bar's pictures): no virtual call.
        if (!child->visible_ && !child->hitsWhileHidden_) continue;
        if (child->HitTest(point)) return true;
    }
    // A miss inside bounds that may be too large makes them exact again.
    if (parent_ == nullptr && boundsState_ == BoundsLoose) RebuildHitBounds();
    return false;
}

bool Canvas::HitTestAndChildAt(const float2& point, Element*& found) {
    found = nullptr;
    if (parent_ == nullptr) {
        if (boundsState_ == BoundsInvalid) RebuildHitBounds();
        if (!InsideKeptBounds(point)) return false;
    }
    // Both look from the last child. HitTest asks every child that can answer until one is
    // hit; ChildAt asks those that show and take input until one is hit and visible. A child
    // ChildAt would ask is one HitTest asks, so one call answers both.
    bool hit = false;
    for (int32_t i = children_.Size() - 1; i >= 0; i--) {
        Element* child = children_[i].Get();
        const bool candidate = child->visible_ && !child->ignoreInput_;
        if (hit ? !candidate : (!child->visible_ && !child->hitsWhileHidden_)) continue;
        if (!child->HitTest(point)) continue;
        hit = true;
        if (candidate && child->IsVisible()) {
            found = child;
            return true;
        }
    }
    if (!hit && parent_ == nullptr && boundsState_ == BoundsLoose) RebuildHitBounds();
    return hit;
}

int32_t Canvas::UniteChildBounds(FloatRect& bounds) const {
    int32_t area = NoHit;
    FloatRect child;
    for (int32_t i = 0; i < children_.Size() && area != HitAnywhere; i++) {
        UniteHitArea(area, bounds, children_[i]->HitBounds(child), child);
    }
    return area;
}

int32_t Canvas::HitBounds(FloatRect& bounds) const { return UniteChildBounds(bounds); }

void Canvas::RebuildHitBounds() {
    hitArea_ = UniteChildBounds(hitBounds_);
    boundsState_ = BoundsExact;
}

int32_t Canvas::GetKeptHitBounds(FloatRect& bounds, bool& exact) {
    if (boundsState_ == BoundsInvalid) RebuildHitBounds();
    bounds = hitBounds_;
    exact = boundsState_ == BoundsExact;
    return hitArea_;
}

void Canvas::OnHitAreaChanged(Element* child, bool grows) {
    BumpHitGeneration();
    if (boundsState_ == BoundsInvalid) return;
    if (child == this) {
        // The whole tree moved or showed: looked at again in full at the next test.
        boundsState_ = grows ? BoundsInvalid : BoundsLoose;
        return;
    }
    // What was there may be in the bounds still; they are made exact again when a point
    // falls inside them and nothing is hit.
    boundsState_ = BoundsLoose;
    if (!grows) return;
    // Told after the change: the child's area as it is now joins the bounds at once. (A later
    // change under the same child is told again, so the bounds always hold the last one.)
    FloatRect bounds;
    UniteHitArea(hitArea_, hitBounds_, child->HitBounds(bounds), bounds);
}

void Canvas::SetParent(const RefPtr<Element>& parent) {
    Element::SetParent(parent);
    boundsState_ = BoundsInvalid;
}

void Canvas::MoveWithChildren(const float2& p) {
    const float2 old = GetPosition();
    const float2 d(p.x() - old.x(), p.y() - old.y());
    SetPositionBase(p);
    for (int32_t i = 0; i < children_.Size(); i++) {
        const float2 cp = children_[i]->GetPosition();
        children_[i]->MoveWithChildren(float2(cp.x() + d.x(), cp.y() + d.y()));
    }
}

void Canvas::SetColorWithChildren(const float4& k) {
    SetColor(k);
    for (int32_t i = 0; i < children_.Size(); i++) {
        const float4& c = children_[i]->GetColor();
        children_[i]->SetColor(float4(c.x(), c.y(), c.z(), k.w()));
    }
}

}  // namespace CoreUI
