// BaseMainMenuView: the main-menu screen ("mainmenu.xml"). It loads the layout and hands the
// windows "menu" and "exit" to its one child, the BaseMenuView, which does the work.
#pragma once

#include "foundation/core/ptr.h"
#include "screens/views/basemenuview.h"
#include "screens/views/viewcontainer.h"

class BaseMainMenuView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(BaseMainMenuView)

    BaseMainMenuView();
    ~BaseMainMenuView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnResetGame() override;
    /// Loads the layout, creates the menu view with its two windows and activates it.
    void OnActivate() override;
    /// The own windows, then the child views.
    void Show() override;
    void Hide() override;

    const RefPtr<BaseMenuView>& GetMenuView() const { return menuView_; }

private:
    RefPtr<BaseMenuView> menuView_;
};

VANTRIS_REGISTER_CLASS(BaseMainMenuView);
