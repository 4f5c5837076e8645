/*
 * Registers VideoFinished; VideoElement overwrites the default id 0 with its render id before
 * sending.
 */
#include "coreui/render/messages/videofinished.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::VideoFinished, "1ide", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::VideoFinished)

namespace CoreUI {

VideoFinished::VideoFinished() : id(0), finished(false) {}

}  // namespace CoreUI
