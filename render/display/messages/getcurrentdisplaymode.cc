/*
 * Expands the class and message-id macros for GetCurrentDisplayMode under tag "gdm1".
 */
#include "render/display/messages/getcurrentdisplaymode.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::GetCurrentDisplayMode, "gdm1", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::GetCurrentDisplayMode)
