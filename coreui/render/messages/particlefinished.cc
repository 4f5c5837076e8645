/*
 * Registers ParticleFinished as a message class; a new query starts with id 0, unfinished.
 */
#include "coreui/render/messages/particlefinished.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::ParticleFinished, "pafi", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(CoreUI::ParticleFinished)

namespace CoreUI {

ParticleFinished::ParticleFinished() : id(0), finished(false) {}

}  // namespace CoreUI
