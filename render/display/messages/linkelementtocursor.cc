/*
 * Expands the class and message-id macros for LinkElementToCursor under tag "letc".
 */
#include "render/display/messages/linkelementtocursor.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::LinkElementToCursor, "letc", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::LinkElementToCursor)
