/*
 * Expands the class and message-id macros for SetCursorElement under tag "SCEL".
 */
#include "render/display/messages/setcursorelement.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::SetCursorElement, "SCEL", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::SetCursorElement)
