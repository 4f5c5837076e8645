/*
 * Base view logic. Windows added through AddWindow take this view as their dispatcher and are
 * shown, hidden and input-blocked together with the child views; OnDeactivate undoes both. Child
 * views get their windows by matching their wanted titles against FindWindow, which searches this
 * view's windows and then each child recursively. Two cursors start at -1: one walks the wanted
 * titles, the other the windows. Because AttachChildView uses up a child's titles, attaching the
 * same child again hands it no windows.
 */
#include "screens/views/viewmanager.h"

#include "screens/interfacemanagerbase.h"

VANTRIS_IMPLEMENT_CLASS(ViewManager, "VIEW", Game::Manager)

ViewManager::ViewManager() : shown_(false), titleCursor_(-1), windowCursor_(-1) {}

// Gives back the interest count if the view still held it, so the interface manager's count stays
// balanced.
ViewManager::~ViewManager() { SetWantsEntityEnable(false); }

void ViewManager::SetWantsEntityEnable(bool wants) {
    // Only a change moves the shared count; e.g. two calls with true add 1 once.
    if (wants == wantsEntityEnable_) return;
    wantsEntityEnable_ = wants;
    InterfaceManagerBase::ChangeEntityEnableInterest(wants ? 1 : -1);
}

void ViewManager::OnDeactivate() {
    Game::Manager::OnDeactivate();
    for (const RefPtr<CoreUI::Window>& window : windows_) {
        if (!window.IsValid()) continue;
        if (window->IsAttached()) window->Detach();
        // The window holds its dispatcher: let go of this view so neither keeps the other.
        if (window->GetDispatcher().Get() == this) window->SetDispatcher(RefPtr<Messaging::Dispatcher>());
    }
    windows_.Clear();
    // Reset so NextWindow starts from the first window once windows are added again.
    windowCursor_ = -1;
    // Children are deactivated only after this view's windows are detached, then dropped.
    for (const RefPtr<ViewManager>& child : childViews_) child->OnDeactivate();
    childViews_.Clear();
}

void ViewManager::OnFrame() {
    // Hidden child views get no frame.
    for (int32_t i = 0; i < childViews_.Size(); i++) {
        if (childViews_[i]->IsShown()) childViews_[i]->OnFrame();
    }
}

void ViewManager::Show() {
    for (const RefPtr<CoreUI::Window>& window : windows_) window->Show();
    for (const RefPtr<ViewManager>& child : childViews_) child->Show();
    shown_ = true;
}

void ViewManager::Hide() {
    for (const RefPtr<CoreUI::Window>& window : windows_) window->Hide();
    for (const RefPtr<ViewManager>& child : childViews_) child->Hide();
    shown_ = false;
}

void ViewManager::EnableInput() {
    for (const RefPtr<ViewManager>& child : childViews_) child->EnableInput();
    for (const RefPtr<CoreUI::Window>& window : windows_) window->SetInputBlocked(false);
}

void ViewManager::DisableInput() {
    for (const RefPtr<ViewManager>& child : childViews_) child->DisableInput();
    for (const RefPtr<CoreUI::Window>& window : windows_) window->SetInputBlocked(true);
}

void ViewManager::CreateChildViews() {}

void ViewManager::BindChildWindows() {}

void ViewManager::AddWindow(const RefPtr<CoreUI::Window>& window) {
    if (!window.IsValid()) return;
    // The view registers itself with the mask from TakenEventTypes, so subclasses can narrow which
    // events reach it.
    window->SetDispatcher(RefPtr<Messaging::Dispatcher>(this), TakenEventTypes());
    windows_.Append(window);
}

uint32_t ViewManager::TakenEventTypes() const { return CoreUI::UIEvent::AllTypes; }

void ViewManager::AddWindowName(const String& title) { windowTitles_.Append(title); }

String ViewManager::NextWindowName() {
    // Pre-increment from -1, so the first call reads index 0; past the end it returns empty every
    // time.
    titleCursor_++;
    if (titleCursor_ < windowTitles_.Size()) return windowTitles_[titleCursor_];
    return String();
}

RefPtr<CoreUI::Window> ViewManager::NextWindow() {
    if (windows_.IsEmpty()) return RefPtr<CoreUI::Window>();
    // The cursor stops at the last index: with 3 windows, successive calls return windows 0, 1, 2,
    // 2, 2.
    if (windowCursor_ < windows_.Size() - 1) windowCursor_++;
    return windows_[windowCursor_];
}

RefPtr<CoreUI::Window> ViewManager::FindWindow(const String& title) const {
    for (const RefPtr<CoreUI::Window>& window : windows_) {
        if (window->GetTitle() == title) return window;
    }
    for (const RefPtr<ViewManager>& child : childViews_) {
        RefPtr<CoreUI::Window> found = child->FindWindow(title);
        if (found.IsValid()) return found;
    }
    return RefPtr<CoreUI::Window>();
}

void ViewManager::AttachChildView(const RefPtr<ViewManager>& child) {
    if (!child.IsValid()) return;
    // Each wanted title is searched in this view and its existing children; a title with no window
    // is skipped.
    for (String title = child->NextWindowName(); !title.IsEmpty(); title = child->NextWindowName()) {
        RefPtr<CoreUI::Window> window = FindWindow(title);
        if (window.IsValid()) child->AddWindow(window);
    }
    // The child is listed and holds its windows before its OnActivate runs.
    childViews_.Append(child);
    child->OnActivate();
}

void ViewManager::AddChildView(const RefPtr<ViewManager>& child) {
    if (child.IsValid()) childViews_.Append(child);
}

void ViewManager::SetHideReleasesTexture(bool release) {
    for (const RefPtr<CoreUI::Window>& window : windows_) window->SetHideReleasesTexture(release);
}

bool ViewManager::WantsEntityEnable() const {
    if (wantsEntityEnable_) return true;
    // Recursive, so any descendant that wants the messages makes its ancestors report true.
    for (const RefPtr<ViewManager>& child : childViews_) {
        if (child->WantsEntityEnable()) return true;
    }
    return false;
}

RefPtr<ViewManager> ViewManager::FindChildView(const String& name) const {
    for (const RefPtr<ViewManager>& child : childViews_) {
        if (child->GetName() == name) return child;
    }
    return RefPtr<ViewManager>();
}
