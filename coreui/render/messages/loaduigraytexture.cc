/*
 * Registers LoadUIGrayTexture as a message class; its name starts empty until the sender fills it.
 */
#include "coreui/render/messages/loaduigraytexture.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::LoadUIGrayTexture, "lugt", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::LoadUIGrayTexture)

namespace CoreUI {

LoadUIGrayTexture::LoadUIGrayTexture() = default;

}  // namespace CoreUI
