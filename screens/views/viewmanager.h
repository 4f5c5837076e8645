// ViewManager: base of every screen and screen part. A view groups CoreUI windows that it
// shows, hides and blocks together, receives their elements' UIEvents (it becomes their
// dispatcher) and the game messages its owner forwards, and drives its child views.
#pragma once

#include <cstdint>

#include "coreui/window.h"
#include "foundation/core/ptr.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "game/manager.h"

class ViewManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(ViewManager)

    ViewManager();
    ~ViewManager() override;

    /// Detaches and drops the windows, then deactivates and drops the child views.
    void OnDeactivate() override;
    /// OnFrame of every shown child view, in order.
    void OnFrame() override;

    /// Shows the windows, then the child views; marks the view shown.
    virtual void Show();
    /// Hides the windows, then the child views; clears the shown mark.
    virtual void Hide();
    /// Child views first, then clears the windows' input block.
    virtual void EnableInput();
    /// Child views first, then blocks mouse input into the windows.
    virtual void DisableInput();
    /// Hooks for screens that build their children: create, name and append them (with the
    /// window titles each wants) in the first; hand them their windows and activate them in
    /// the second. Empty here.
    virtual void CreateChildViews();
    virtual void BindChildWindows();

    /// Becomes the window's event dispatcher (for the event types TakenEventTypes names) and
    /// drives it from now on.
    void AddWindow(const RefPtr<CoreUI::Window>& window);
    /// The UIEvent types this view acts on (CoreUI::UIEvent::TypeBit); its windows' elements
    /// post no others. All types here.
    virtual uint32_t TakenEventTypes() const;
    /// A title of a window this view wants from its owner.
    void AddWindowName(const String& title);
    /// The next wanted title; empty once they are used up (the cursor keeps moving).
    String NextWindowName();
    /// The next window; after the last one, the last one again. Only for a view with windows.
    RefPtr<CoreUI::Window> NextWindow();
    /// The first window with the title (byte for byte), else the first found by a child view,
    /// else null.
    virtual RefPtr<CoreUI::Window> FindWindow(const String& title) const;
    /// Whether the view reacts to an entity's enable message ("Actions::SetEnable"): the
    /// interface manager hands those, sent for every entity enabled or disabled, only to
    /// views that do. True while the view has asked for them (SetWantsEntityEnable) or a
    /// child view wants them.
    bool WantsEntityEnable() const;

    /// Hands the child the windows of its wanted titles (found with this view's FindWindow;
    /// missing ones skipped), appends it to the child views and activates it.
    void AttachChildView(const RefPtr<ViewManager>& child);
    /// Appends a child view as it is (no windows, no activation).
    void AddChildView(const RefPtr<ViewManager>& child);

    void SetName(const String& name) { name_ = name; }
    const String& GetName() const { return name_; }
    bool IsShown() const { return shown_; }
    /// Passed to every window: hiding it releases its texture.
    void SetHideReleasesTexture(bool release);

    const Array<RefPtr<CoreUI::Window>>& GetWindows() const { return windows_; }
    const Array<RefPtr<ViewManager>>& GetChildViews() const { return childViews_; }
    /// The first child view with the name, or null.
    RefPtr<ViewManager> FindChildView(const String& name) const;

protected:
    void SetShown(bool shown) { shown_ = shown; }
    /// A view that reacts to entities' enable messages asks for them while it does; the
    /// interface manager counts the views that ask, so a message nobody wants stops there.
    void SetWantsEntityEnable(bool wants);

private:
    Array<String> windowTitles_;
    String name_;
    bool shown_;
    int32_t titleCursor_;
    int32_t windowCursor_;
    bool wantsEntityEnable_ = false;
    Array<RefPtr<CoreUI::Window>> windows_;
    Array<RefPtr<ViewManager>> childViews_;
};

VANTRIS_REGISTER_CLASS(ViewManager);
