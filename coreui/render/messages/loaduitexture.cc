/*
 * Registers LoadUITexture; the name starts empty, and keep and callerFlag both start false.
 */
#include "coreui/render/messages/loaduitexture.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::LoadUITexture, "suit", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::LoadUITexture)

namespace CoreUI {

LoadUITexture::LoadUITexture() : keep(false), callerFlag(false) {}

}  // namespace CoreUI
