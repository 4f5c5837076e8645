/*
 * Registers LoadFinished; done and ready both start false until the sender and renderer set them.
 */
#include "coreui/render/messages/loadfinished.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::LoadFinished, "lofi", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::LoadFinished)

namespace CoreUI {

LoadFinished::LoadFinished() : done(false), ready(false) {}

}  // namespace CoreUI
