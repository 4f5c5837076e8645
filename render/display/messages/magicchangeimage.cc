/*
 * Expands the class and message-id macros for MagicChangeImage under tag "mgci".
 */
#include "render/display/messages/magicchangeimage.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::MagicChangeImage, "mgci", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Graphics::MagicChangeImage)
