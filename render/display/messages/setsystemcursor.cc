/*
 * Expands the class and message-id macros for SetSystemCursor under tag "SSCU".
 */
#include "render/display/messages/setsystemcursor.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::SetSystemCursor, "SSCU", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::SetSystemCursor)
