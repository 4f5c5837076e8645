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

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::Register() { Element::Register(); }
void Canvas::Unregister() { Element::Unregister(); }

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
    for (int32_t i = 0; i < children_.Size(); i++) {
        if (children_[i]->HitTest(point)) return true;
    }
    return false;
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
