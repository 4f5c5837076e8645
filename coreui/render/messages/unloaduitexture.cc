/*
 * Registers UnLoadUITexture; unload starts true, so an unchanged message discards the texture
 * outright.
 */
#include "coreui/render/messages/unloaduitexture.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::UnLoadUITexture, "unui", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::UnLoadUITexture)

namespace CoreUI {

UnLoadUITexture::UnLoadUITexture() : unload(true) {}

}  // namespace CoreUI
