/*
 * Registers the field-less drag-end message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/stopdragininterface.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StopDragInInterface, "STDI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StopDragInInterface)
