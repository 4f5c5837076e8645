/*
 * Registers UpdateUIElement; threadId starts at 0 and the record list starts empty.
 */
#include "coreui/render/messages/updateuielement.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::UpdateUIElement, "upie", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::UpdateUIElement)

namespace CoreUI {

UpdateUIElement::UpdateUIElement() : threadId(0) {}

}  // namespace CoreUI
