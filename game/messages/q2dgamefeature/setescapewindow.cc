/*
 * Registers the escape window message and its id; show stays false until a sender sets it.
 */
#include "game/messages/q2dgamefeature/setescapewindow.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetEscapeWindow, "SEEW", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetEscapeWindow)

namespace Q2DGameFeature {

SetEscapeWindow::SetEscapeWindow() : show(false) {}

}  // namespace Q2DGameFeature
