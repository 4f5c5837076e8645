/*
 * Registers EffectFinished as a message class; a new query starts with id 0, unfinished.
 */
#include "coreui/render/messages/effectfinished.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::EffectFinished, "EFID", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::EffectFinished)

namespace CoreUI {

EffectFinished::EffectFinished() : id(0), finished(false) {}

}  // namespace CoreUI
