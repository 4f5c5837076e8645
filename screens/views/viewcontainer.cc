/*
 * Gives a view windows of its own, loaded from its layout file. Activation loads them into
 * ownWindows_, Show and Hide toggle only those, and deactivation detaches the ones still attached
 * after ViewManager's cleanup. FindWindow searches the own windows before the base search.
 */
#include "screens/views/viewcontainer.h"

#include "coreui/uimanager.h"

VANTRIS_IMPLEMENT_CLASS(ViewContainer, "VICO", ViewManager)

ViewContainer::ViewContainer() = default;

ViewContainer::~ViewContainer() = default;

void ViewContainer::OnActivate() {
    Game::Manager::OnActivate();
    LoadLayout();
}

void ViewContainer::OnDeactivate() {
    ViewManager::OnDeactivate();
    // A window a child view held is detached already; detaching it again would leave
    // UIManager's list twice.
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) {
        if (window.IsValid() && window->IsAttached()) window->Detach();
    }
    // Dropping the references means a later activation starts from the newly loaded layout only.
    ownWindows_.Clear();
}

void ViewContainer::OnLoad() {
    for (const RefPtr<ViewManager>& child : GetChildViews()) child->OnLoad();
}

void ViewContainer::Show() {
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) window->Show();
    SetShown(true);
}

void ViewContainer::Hide() {
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) window->Hide();
    SetShown(false);
}

RefPtr<CoreUI::Window> ViewContainer::FindWindow(const String& title) const {
    for (const RefPtr<CoreUI::Window>& window : ownWindows_) {
        if (window.IsValid() && window->GetTitle() == title) return window;
    }
    return ViewManager::FindWindow(title);
}

void ViewContainer::LoadLayout() {
    // Without a layout file or a UI manager, ownWindows_ keeps whatever it held before.
    if (layoutFile_.IsEmpty() || !CoreUI::UIManager::HasInstance()) return;
    ownWindows_ = CoreUI::UIManager::Instance()->LoadLayout(layoutFile_, true);
}

RefPtr<CoreUI::Window> ViewContainer::GetFirstWindow() const {
    return ownWindows_.IsEmpty() ? RefPtr<CoreUI::Window>() : ownWindows_[0];
}
