/*
 * Expands the class and message-id macros for SetFullScreen under tag "SFSC".
 */
#include "render/display/messages/setfullscreen.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::SetFullScreen, "SFSC", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::SetFullScreen)
