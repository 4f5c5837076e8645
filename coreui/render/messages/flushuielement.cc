/*
 * Registers FlushUIElement; threadId starts at 0 and record holds UIRenderData's defaults.
 */
#include "coreui/render/messages/flushuielement.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::FlushUIElement, "flie", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::FlushUIElement)

namespace CoreUI {

FlushUIElement::FlushUIElement() : threadId(0) {}

}  // namespace CoreUI
