/*
 * Registers the field-less skip-clicked message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/skipclicked.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SkipClicked, "SKCD", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SkipClicked)
