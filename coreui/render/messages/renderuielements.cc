/*
 * Registers RenderUIElements; recordsGiven starts false, so by default a receiver must not move
 * the records out.
 */
#include "coreui/render/messages/renderuielements.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::RenderUIElements, "ruie", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::RenderUIElements)

namespace CoreUI {

RenderUIElements::RenderUIElements() : threadId(0), recordsGiven(false) {}

}  // namespace CoreUI
