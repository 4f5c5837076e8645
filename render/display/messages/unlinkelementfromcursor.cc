/*
 * Expands the class and message-id macros for UnLinkElementFromCursor under tag "ulet".
 */
#include "render/display/messages/unlinkelementfromcursor.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::UnLinkElementFromCursor, "ulet", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::UnLinkElementFromCursor)
