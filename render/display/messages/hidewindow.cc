/*
 * Expands the class and message-id macros for HideWindow under tag "HIWI".
 */
#include "render/display/messages/hidewindow.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::HideWindow, "HIWI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::HideWindow)
