/*
 * Runs the credits screen. On activation it collects every element of the first window except the
 * viewing rectangle and the prompt, and remembers each one's laid-out position. Each load restarts
 * an upward scroll from those positions. Each frame fades every item by how far its centre lies
 * outside the rectangle. A left press on an element of the first window requests the main-menu
 * level.
 */
#include "screens/views/basecreditsview.h"

#include <algorithm>

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/uianimator.h"
#include "coreui/uievent.h"
#include "coreui/window.h"
#include "screens/views/screenservices.h"

VANTRIS_IMPLEMENT_CLASS(BaseCreditsView, "BCDV", ViewContainer)

BaseCreditsView::BaseCreditsView() = default;

BaseCreditsView::~BaseCreditsView() = default;

void BaseCreditsView::OnActivate() {
    ViewContainer::OnActivate();
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) AddWindow(window);
    RefPtr<CoreUI::Window> first = GetFirstWindow();
    if (first && first->GetCanvas()) {
        for (const RefPtr<CoreUI::Element>& child : first->GetCanvas()->GetChildren()) {
            // The region is only a reference for the fade: it is not animated or faded, and
            // "pressanykey" is skipped so the prompt stays where it is.
            if (child->GetId() == "rect") {
                viewRect_ = child;
            } else if (child->GetId() != "pressanykey") {
                // The laid-out position is the scroll's start, so OnLoad can restart from it every
                // time.
                creditItems_.Append({child, child->GetPosition()});
                ScreenServices::SetDrawOrder(child, ItemDrawOrder);
            }
        }
    }
    Hide();
}

void BaseCreditsView::OnDeactivate() {
    ViewContainer::OnDeactivate();
    creditItems_.Clear();
    viewRect_ = nullptr;
}

void BaseCreditsView::OnLoad() {
    ViewContainer::OnLoad();
    for (CreditItem& item : creditItems_) {
        RefPtr<CoreUI::UIAnimator> animator = CoreUI::UIAnimator::Create();
        // Moves straight up by ScrollDistance over ScrollTime. For example, (512, 900) goes to
        // (512, -4100) in 200 seconds, which is 25 pixels per second.
        animator->SetMove(item.start.x(), item.start.y(), item.start.x(), item.start.y() - ScrollDistance, ScrollTime);
        item.element->SetPosition(item.start);
        item.element->SetVisible(true);
        item.element->animator = animator;
        item.element->updateWhileHidden = true;
    }
}

float BaseCreditsView::FadeAlpha(float y, float ry, float rh) {
    // Distances of the centre past the region's top and bottom edges, positive only outside. With
    // ry 400 and rh 300 the edges are 250 and 550: y 240 gives above 10 and alpha 0.5, and y 580
    // gives below 30 and alpha 0.
    const float above = (ry - rh / 2.0f) - y;
    const float below = y - (ry + rh / 2.0f);
    float alpha = 1.0f;
    if (above > 0.0f) alpha = 1.0f - std::min(above / FadeBand, 1.0f);
    if (below > 0.0f) alpha = 1.0f - std::min(below / FadeBand, 1.0f);
    return alpha;
}

void BaseCreditsView::OnFrame() {
    ViewContainer::OnFrame();
    if (!viewRect_) return;
    const float2 centre = viewRect_->GetPosition();
    const float2 size = viewRect_->GetSize();
    for (CreditItem& item : creditItems_) {
        const float alpha = FadeAlpha(item.element->GetPosition().y(), centre.y(), size.y());
        const float4 colour = item.element->GetColor();
        item.element->SetColor(float4(colour.x(), colour.y(), colour.z(), alpha));
        // Fully faded items are hidden rather than drawn at zero opacity.
        item.element->SetVisible(alpha != 0.0f);
    }
}

void BaseCreditsView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg || !msg->CheckId(CoreUI::UIEvent::Id)) return;
    auto* event = static_cast<CoreUI::UIEvent*>(msg.Get());
    if (event->GetType() != CoreUI::UIEvent::ButtonDown || event->GetButton() != CoreUI::UIEvent::LeftButton) return;
    RefPtr<CoreUI::Window> first = GetFirstWindow();
    // Only presses whose sender is a child of the first window's canvas count.
    if (!event->GetSender() || !first || !first->GetCanvas() || !first->GetCanvas()->HasChild(event->GetSender())) return;
    ScreenServices::SetLevelToSwitch("menu_final");
}
