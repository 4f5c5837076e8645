/*
 * Fades message windows in. The canvas and its children are made fully transparent before the text
 * shows, then an alpha animator takes them from alpha 0 to 1 over FadeInSeconds. ShowFadingIn
 * applies the same steps to any BaseTextWindow.
 */
#include "screens/messages/hintwindowbase.h"

#include "coreui/canvas.h"
#include "coreui/uianimator.h"

VANTRIS_IMPLEMENT_CLASS(HintWindowBase, "HIWB", CoreUI::TextWindow)

namespace {
RefPtr<CoreUI::UIAnimator> FadeIn() {
    RefPtr<CoreUI::UIAnimator> fade = CoreUI::UIAnimator::Create();
    fade->SetColor(float4(1.0f, 1.0f, 1.0f, 0.0f), float4(1.0f, 1.0f, 1.0f, 1.0f), HintWindowBase::FadeInSeconds);
    fade->SetAlphaFade(true);
    return fade;
}
}  // namespace

HintWindowBase::HintWindowBase() = default;

HintWindowBase::~HintWindowBase() = default;

void HintWindowBase::ShowFadingIn(CoreUI::BaseTextWindow& shown, const RefPtr<CoreUI::Window>& window) {
    const bool hasCanvas = window.IsValid() && window->GetCanvas().IsValid();
    if (hasCanvas) window->GetCanvas()->SetColorWithChildren(float4(1.0f, 1.0f, 1.0f, 0.0f));
    // Calls the BaseTextWindow version explicitly, so a derived ShowText is not re-entered.
    shown.CoreUI::BaseTextWindow::ShowText();
    if (hasCanvas) window->GetCanvas()->animator = FadeIn();
}

void HintWindowBase::ShowText() {
    const bool hasCanvas = window.IsValid() && window->GetCanvas().IsValid();
    // Transparency is set before the text shows, so the window starts invisible rather than at
    // full colour.
    if (hasCanvas) window->GetCanvas()->SetColorWithChildren(float4(1.0f, 1.0f, 1.0f, 0.0f));
    CoreUI::TextWindow::ShowText();
    if (window.IsValid()) window->SetDrawBase(HintDrawBase);
    // Without a "temp_text" child, only the draw base changes.
    if (RefPtr<CoreUI::Element> shown = Child("temp_text")) {
        shown->drawOrder = HintTextOrder;
        shown->dirty = true;
    }
    if (hasCanvas) window->GetCanvas()->animator = FadeIn();
}
