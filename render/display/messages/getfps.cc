/*
 * Expands the class and message-id macros for GetFPS under tag "mfps".
 */
#include "render/display/messages/getfps.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::GetFPS, "mfps", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::GetFPS)
