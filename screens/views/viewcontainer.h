// ViewContainer: a view that loads its own layout file ("export:ui/<file>") and owns the
// windows read from it; the base of every full screen. The interface manager creates the
// screens by class name, sets their layout file and activates them.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "screens/views/viewmanager.h"

class ViewContainer : public ViewManager {
    VANTRIS_DECLARE_CLASS(ViewContainer)

    ViewContainer();
    ~ViewContainer() override;

    /// LoadLayout and nothing else; every screen calls it first in its own OnActivate.
    void OnActivate() override;
    /// ViewManager's deactivation, then detaches the own windows still attached.
    void OnDeactivate() override;
    /// OnLoad of every child view.
    void OnLoad() override;
    /// Shows the own windows only (not the ViewManager windows nor the child views).
    void Show() override;
    void Hide() override;
    /// The first own window with the title, else ViewManager::FindWindow.
    RefPtr<CoreUI::Window> FindWindow(const String& title) const override;

    /// Loads the layout file attached and keeps its windows as the own windows; nothing
    /// without a layout file.
    virtual void LoadLayout();

    void SetLayoutFile(const String& fileName) { layoutFile_ = fileName; }
    const String& GetLayoutFile() const { return layoutFile_; }
    const Array<RefPtr<CoreUI::Window>>& GetOwnWindows() const { return ownWindows_; }
    /// The first own window, or null.
    RefPtr<CoreUI::Window> GetFirstWindow() const;

protected:
    Array<RefPtr<CoreUI::Window>> ownWindows_;

private:
    String layoutFile_;
};

VANTRIS_REGISTER_CLASS(ViewContainer);
