/*
 * Holds one BaseMenuView child, created on each activation and given the "menu" and "exit"
 * windows. Messages and game resets are passed to that child, and showing or hiding applies to
 * this container first and then to every child view.
 */
#include "screens/views/basemainmenuview.h"

VANTRIS_IMPLEMENT_CLASS(BaseMainMenuView, "BMMV", ViewContainer)

BaseMainMenuView::BaseMainMenuView() = default;

BaseMainMenuView::~BaseMainMenuView() = default;

void BaseMainMenuView::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Before the first OnActivate there is no child, so messages and resets are dropped.
    if (menuView_) menuView_->HandleMessage(msg);
}

void BaseMainMenuView::OnResetGame() {
    if (menuView_) menuView_->OnResetGame();
}

void BaseMainMenuView::OnActivate() {
    ViewContainer::OnActivate();
    menuView_ = BaseMenuView::Create();
    menuView_->AddWindowName("menu");
    menuView_->AddWindowName("exit");
    // Hands over the windows of the wanted titles, appends and activates the child.
    AttachChildView(menuView_.Cast<ViewManager>());
}

void BaseMainMenuView::Show() {
    ViewContainer::Show();
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->Show();
}

void BaseMainMenuView::Hide() {
    ViewContainer::Hide();
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->Hide();
}
