/*
 * Registers SetPause; paused starts true, so an unchanged message pauses rather than resumes.
 */
#include "coreui/render/messages/setpause.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::SetPause, "stpa", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::SetPause)

namespace CoreUI {

SetPause::SetPause() : paused(true) {}

}  // namespace CoreUI
