/*
 * Runs the in-game escape menu. Activation sets its windows' draw base, makes a dim quad beneath
 * them, and raises the three buttons and their captions. Show mutes scene input and puts the dim
 * quad on the stage, and Hide undoes both. A left press on any button sends SetEscapeWindow with
 * show false to the interface, then opens the options or requests the main-menu level, and plays
 * the click effect.
 */
#include "screens/views/baseescapeview.h"

#include "coreui/element.h"
#include "coreui/uievent.h"
#include "coreui/window.h"
#include "game/messages/q2dgamefeature/setescapewindow.h"
#include "screens/interfacemanagerbase.h"
#include "screens/views/screenservices.h"

VANTRIS_IMPLEMENT_CLASS(BaseEscapeView, "ESCP", ViewContainer)

namespace {

// Asks the interface to close the escape window instead of calling Hide from the view.
void CloseEscape() {
    RefPtr<Q2DGameFeature::SetEscapeWindow> msg = Q2DGameFeature::SetEscapeWindow::Create();
    msg->show = false;
    ScreenServices::SendToInterface(msg.Cast<Messaging::Message>());
}

}  // namespace

BaseEscapeView::BaseEscapeView() : escapeShown_(false), buttonHovered_(false) {}

BaseEscapeView::~BaseEscapeView() = default;

void BaseEscapeView::OnActivate() {
    ViewContainer::OnActivate();
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) {
        window->SetDrawBase(WindowDrawBase);
        AddWindow(window);
    }
    dimQuad_ = ScreenServices::CreateDimQuad(DimDepth);
    // Missing buttons are skipped. Captions (1970000) draw above their buttons (1961000), and both
    // draw above the window base and the dim quad.
    for (const char* id : {"back", "options", "quit"}) {
        RefPtr<CoreUI::Element> button = ScreenServices::Find(GetFirstWindow(), id);
        if (!button) continue;
        ScreenServices::SetDrawOrder(button, ButtonOrder);
        ScreenServices::SetDrawOrder(button->FindChildById("text"), CaptionOrder);
    }
    Hide();
}

void BaseEscapeView::OnDeactivate() {
    ViewContainer::OnDeactivate();
    ScreenServices::RemoveFromStage(dimQuad_);
    dimQuad_ = nullptr;
}

void BaseEscapeView::Show() {
    // The guard keeps repeated Show calls from attaching the dim quad or muting input a second
    // time.
    if (escapeShown_) return;
    ViewContainer::Show();
    ScreenServices::SetSceneInput(false);
    escapeShown_ = true;
    ScreenServices::AttachToStage(dimQuad_);
}

void BaseEscapeView::Hide() {
    ViewContainer::Hide();
    ScreenServices::SetSceneInput(true);
    escapeShown_ = false;
    ScreenServices::RemoveFromStage(dimQuad_);
}

void BaseEscapeView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg || !msg->CheckId(CoreUI::UIEvent::Id)) return;
    auto* event = static_cast<CoreUI::UIEvent*>(msg.Get());
    if (!event->GetSender()) return;
    const String& id = event->GetSender()->GetId();
    // Events from any other element are ignored.
    if (id != "back" && id != "options" && id != "quit") return;
    if (event->GetType() == CoreUI::UIEvent::MouseLeave) {
        buttonHovered_ = false;
        return;
    }
    if (event->GetType() != CoreUI::UIEvent::ButtonDown || event->GetButton() != CoreUI::UIEvent::LeftButton) return;
    CloseEscape();
    // Every button closes the menu first; "back" needs nothing more.
    if (id == "options") {
        if (InterfaceManagerBase::HasInstance()) InterfaceManagerBase::Instance()->ShowOptions();
    } else if (id == "quit") {
        ScreenServices::SetLevelToSwitch("menu_final");
    }
    ScreenServices::PlayEffect("click_button");
}
