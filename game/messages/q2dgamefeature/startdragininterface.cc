/*
 * Registers the field-less drag-start message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/startdragininterface.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::StartDragInInterface, "SDII", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::StartDragInInterface)
