/*
 * Registers TextureGarbageEnable as a message class; its enable flag starts false until set.
 */
#include "coreui/render/messages/texturegarbageenable.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::TextureGarbageEnable, "etgs", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::TextureGarbageEnable)

namespace CoreUI {

TextureGarbageEnable::TextureGarbageEnable() : enable(false) {}

}  // namespace CoreUI
