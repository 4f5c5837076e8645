/*
 * Registers FlushAllUIElements as a message class; threadId starts at 0 until the sender sets it.
 */
#include "coreui/render/messages/flushalluielements.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::FlushAllUIElements, "fuie", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::FlushAllUIElements)

namespace CoreUI {

FlushAllUIElements::FlushAllUIElements() : threadId(0) {}

}  // namespace CoreUI
