/*
 * Slides a message window up from SlideDistance below its layout position and back down again.
 * ShowText sets the slide-in animator and blocks scene and interface input. OnFrame finishes a
 * pending slide-out once the canvas has no animator, and re-enables the interface while the canvas
 * is at rest. HideText works in two phases, tracked by slidingOut.
 */
#include "screens/messages/herowindowbase.h"

#include "coreui/canvas.h"
#include "coreui/uianimator.h"
#include "coreui/uimanager.h"
#include "scene2d/q2dinputmanager.h"
#include "screens/interfacemanagerbase.h"

VANTRIS_IMPLEMENT_CLASS(HeroWindowBase, "HEWB", CoreUI::TextWindow)

HeroWindowBase::HeroWindowBase() : slidingOut(false) {}

HeroWindowBase::~HeroWindowBase() = default;

bool HeroWindowBase::IsShowing() const {
    return window.IsValid() && window->IsAttached() && !window->IsHidden() && window->GetCanvas().IsValid();
}

void HeroWindowBase::BlockScene(bool blocked) {
    if (Q2DInputManager::HasInstance()) Q2DInputManager::Instance()->isBlocked = blocked;
}

void HeroWindowBase::EnableInterface(bool enabled) {
    if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->SetInputEnabled(enabled);
}

RefPtr<CoreUI::UIAnimator> HeroWindowBase::MakeSlideIn() const {
    RefPtr<CoreUI::UIAnimator> slide = CoreUI::UIAnimator::Create();
    // Starts below the layout position and ends on it. For example, a layout position of (100,
    // 500) slides from (100, 700) to (100, 500) over 0.5 seconds.
    slide->SetMove(layoutPosition.x(), layoutPosition.y() + SlideDistance, layoutPosition.x(), layoutPosition.y(),
                   SlideInSeconds);
    slide->SetShake(true);
    return slide;
}

void HeroWindowBase::ShowText() {
    if (window.IsValid() && window->GetCanvas().IsValid()) window->GetCanvas()->animator = MakeSlideIn();
    BlockScene(true);
    CoreUI::TextWindow::ShowText();
    EnableInterface(false);
}

void HeroWindowBase::HideText() {
    if (!IsShowing()) return;
    const RefPtr<CoreUI::Canvas>& canvas = window->GetCanvas();
    const float2 below(layoutPosition.x(), layoutPosition.y() + SlideDistance);
    // The first call only starts a 0.3-second slide from the current position and leaves the text
    // shown; OnFrame hides the text once the canvas animator is gone.
    if (!slidingOut) {
        RefPtr<CoreUI::UIAnimator> slide = CoreUI::UIAnimator::Create();
        const float2 at = canvas->GetPosition();
        slide->SetMove(at.x(), at.y(), below.x(), below.y(), SlideOutSeconds);
        canvas->animator = slide;
        slidingOut = true;
        return;
    }
    // A second call during the slide drops the animator and snaps the canvas to its end point
    // before hiding.
    canvas->animator = nullptr;
    canvas->MoveWithChildren(below);
    CoreUI::TextWindow::HideText();
    slidingOut = false;
}

void HeroWindowBase::OnFrame() {
    if (!IsShowing()) return;
    const RefPtr<CoreUI::Canvas>& canvas = window->GetCanvas();
    if (slidingOut && !canvas->animator.IsValid()) {
        CoreUI::TextWindow::HideText();
        slidingOut = false;
    }
    if (canvas->animator.IsValid() && !slidingOut) {
        // While the window slides in, an open escape or options overlay unblocks the scene and
        // enables the interface, so the overlay stays usable.
        const bool overlay = InterfaceManagerBase::HasInstance() && (InterfaceManagerBase::Instance()->IsEscapeShown() ||
                                                                     InterfaceManagerBase::Instance()->IsOptionsShown());
        BlockScene(!overlay);
        EnableInterface(overlay);
    }
    if (!canvas->animator.IsValid()) EnableInterface(true);
    CoreUI::TextWindow::OnFrame();
}

void HeroWindowBase::OnSave() {
    // Interface input is turned back on before saving, so a save taken mid-slide does not leave it
    // disabled.
    EnableInterface(true);
    CoreUI::TextWindow::OnSave();
}
