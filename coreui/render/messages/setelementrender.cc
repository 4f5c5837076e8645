/*
 * Registers SetElementRender; by default it shows (hide false) records of kind 0, the element
 * quads.
 */
#include "coreui/render/messages/setelementrender.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::SetElementRender, "selr", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::SetElementRender)

namespace CoreUI {

SetElementRender::SetElementRender() : hide(false), kind(0) {}

}  // namespace CoreUI
