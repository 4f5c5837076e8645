/*
 * Registers ItemTaken as a message class; it has no fields to initialise.
 */
#include "coreui/render/messages/itemtaken.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::ItemTaken, "ITTA", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::ItemTaken)

namespace CoreUI {

ItemTaken::ItemTaken() = default;

}  // namespace CoreUI
