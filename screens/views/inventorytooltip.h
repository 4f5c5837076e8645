// InventoryTooltip: the tooltip both inventory bars show over an item or part: its
// background element from the layout and a text drawn above it, in the font and colour of
// the "inventory" settings.
#pragma once

#include "foundation/core/ptr.h"

namespace CoreUI {
class Canvas;
class Element;
class Text;
}  // namespace CoreUI

class InventoryTooltip {
public:
    /// Hides the background and draws it above the bar; makes the hidden tooltip text
    /// ("tooltip_font" and "tooltip_colour" of "inventory", white "BookmanOldStyle14"
    /// without them), adds it to the canvas and returns it.
    static RefPtr<CoreUI::Text> SetUp(CoreUI::Element& background, CoreUI::Canvas& canvas);
};
