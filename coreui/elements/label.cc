#include "coreui/elements/label.h"

#include "coreui/uianimator.h"
#include "game/gametimesource.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(Label, "UILA", Element)

// A label's mask child decides its hits, even while the label is hidden.
Label::Label() { SetHitsWhileHidden(true); }

Label::~Label() = default;

double Label::FrameTime() {
    return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetFrameTime() : 0.0;
}

void Label::StepAnimatorWithChildren(Element& element) {
    if (!element.animator.IsValid()) return;
    RefPtr<UIAnimator> animator = element.animator;
    animator->Step(FrameTime());
    if (animator->HasPosition()) element.MoveWithChildren(animator->GetPosition());
    if (animator->HasSize()) element.SetSize(animator->GetSize());
    if (animator->HasColor()) element.SetColor(animator->GetColor());
    if (animator->HasUV()) element.SetUV(animator->GetUV());
    if (animator->HasAngle()) element.SetAngle(animator->GetAngle());
    element.dirty = true;
    if (!animator->IsRunning()) {
        if (animator->HasPosition()) element.MoveWithChildren(animator->GetEndPosition());
        element.animator = nullptr;
    }
}

void Label::Update() {
    if (!IsVisible()) return;
    StepAnimatorWithChildren(*this);
    for (int32_t i = 0; i < GetChildren().Size(); i++) GetChildren()[i]->Update();
}

bool Label::HitTest(const float2& point) {
    // Asked for every window and element under the mouse each frame: the id is made once,
    // and a label without children has no mask to look for.
    static const String MaskId("mask");
    if (GetChildren().IsEmpty()) return Element::HitTest(point);
    RefPtr<Element> mask = FindChildById(MaskId);
    if (mask.IsValid()) return mask->HitTest(point);
    return Element::HitTest(point);
}

int32_t Label::HitBounds(FloatRect& bounds) const {
    static const String MaskId("mask");
    if (GetChildren().IsEmpty()) return OwnHitBounds(bounds);
    RefPtr<Element> mask = FindChildById(MaskId);
    if (mask.IsValid()) return mask->HitBounds(bounds);
    return OwnHitBounds(bounds);
}

}  // namespace CoreUI
