// The game's interface as the player meets it, for tests that play the game in-process
// (inprocessgame.h): whether an element is drawn, a click on an element of a screen, the
// play screen's inventory bar.
#pragma once

#include <cstdio>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "screens/interfacemanager.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "screens/views/quarvelworldplayscreenview.h"
#include "tests/integration/inprocessgame.h"

namespace InProcessGame {

/// Whether the player sees the element: it and its ancestors shown, in a shown window, and
/// its picture held by the interface renderer.
inline bool Drawn(const RefPtr<CoreUI::Element>& element) {
    if (!element.IsValid() || !element->IsVisible() || !element->GetParent().IsValid()) return false;
    if (!element->GetParent()->HasChild(element)) return false;
    const RefPtr<CoreUI::Window> window = element->GetWindow();
    return window.IsValid() && !window->IsHidden() && HeldRecord(element->GetRenderId()) != nullptr;
}

/// Clicks the element of the view's window at its centre once it is drawn and its view is
/// the screen up (until then another one takes the clicks, the player choice say); false,
/// with a line saying why, when it is not.
inline bool ClickElement(int32_t view, const char* window, const char* id) {
    RefPtr<CoreUI::Element> element;
    const bool drawn = FramesUntil([&] {
        RefPtr<ViewContainer> container = InterfaceManager::Instance()->GetView(view);
        RefPtr<CoreUI::Window> found = container.IsValid() ? container->FindWindow(window) : RefPtr<CoreUI::Window>();
        element = found.IsValid() && found->GetCanvas() ? found->GetCanvas()->FindChildById(id) : RefPtr<CoreUI::Element>();
        return Drawn(element) && InterfaceManager::Instance()->GetCurrentType() == view;
    });
    if (!drawn) {
        std::printf("%s: %s\n", id, element.IsValid() ? "not drawn" : "not found");
        return false;
    }
    const float2 at = element->GetPosition();
    ClickAt(at.x(), at.y());
    return true;
}

/// The play screen's inventory bar; null while there is none.
inline QuarvelWorldInventoryView* InventoryBar() {
    const auto& views = InterfaceManager::Instance()->GetViews();
    for (int32_t i = 0; i < views.Size(); i++) {
        if (!views.ValueAtIndex(i)->IsA(QuarvelWorldPlayScreenView::RTTI)) continue;
        const RefPtr<ViewManager>& bar = static_cast<QuarvelWorldPlayScreenView*>(views.ValueAtIndex(i).Get())->GetInventoryView();
        if (bar.IsValid() && bar->IsA(QuarvelWorldInventoryView::RTTI)) return static_cast<QuarvelWorldInventoryView*>(bar.Get());
    }
    return nullptr;
}

}  // namespace InProcessGame
