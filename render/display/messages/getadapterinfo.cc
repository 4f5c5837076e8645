/*
 * Expands the class and message-id macros for GetAdapterInfo under tag "gadi".
 */
#include "render/display/messages/getadapterinfo.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::GetAdapterInfo, "gadi", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::GetAdapterInfo)
