/*
 * Expands the class and message-id macros for GetCurrentAdapterDisplayMode under tag "gcdm".
 */
#include "render/display/messages/getcurrentadapterdisplaymode.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::GetCurrentAdapterDisplayMode, "gcdm", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::GetCurrentAdapterDisplayMode)
