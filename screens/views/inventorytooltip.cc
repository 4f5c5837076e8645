#include "screens/views/inventorytooltip.h"

#include "coreui/canvas.h"
#include "coreui/elements/text.h"
#include "managers/configmanager.h"

RefPtr<CoreUI::Text> InventoryTooltip::SetUp(CoreUI::Element& background, CoreUI::Canvas& canvas) {
    background.SetVisible(false);
    background.drawOrder = 2000000;
    background.dirty = true;
    float4 colour(255.0f, 255.0f, 255.0f, 255.0f);
    String font("BookmanOldStyle14");
    if (ConfigManager::HasInstance()) {
        ConfigManager* config = ConfigManager::Instance();
        if (config->HasAttr("inventory", "tooltip_colour")) colour = config->GetFloat4("inventory", "tooltip_colour");
        if (config->HasAttr("inventory", "tooltip_font")) font = config->GetString("inventory", "tooltip_font");
    }
    RefPtr<CoreUI::Text> text = CoreUI::Text::Create();
    text->SetFontName(font);
    text->SetColor(float4(colour.x() / 255.0f, colour.y() / 255.0f, colour.z() / 255.0f, colour.w() / 255.0f));
    text->drawOrder = 2000001;
    text->dirty = true;
    text->SetVisible(false);
    // Like its background, the tooltip only shows: the mouse landing on it still points at
    // whatever lies beneath (the scene's hotspot, not the inventory window).
    text->SetIgnoreInput(true);
    canvas.AddChild(text.Cast<CoreUI::Element>());
    return text;
}
