/*
 * Registers GuiLoaded as a message class; it has no fields to initialise.
 */
#include "coreui/render/messages/guiloaded.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::GuiLoaded, "guil", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::GuiLoaded)

namespace CoreUI {

GuiLoaded::GuiLoaded() = default;

}  // namespace CoreUI
