/*
 * Registers the field-less task-clicked message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/taskclicked.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::TaskClicked, "TSCD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::TaskClicked)
