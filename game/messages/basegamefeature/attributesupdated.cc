/*
 * Registers AttributesUpdated as a message class with its message id.
 */
#include "game/messages/basegamefeature/attributesupdated.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::AttributesUpdated, "ATUP", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BaseGameFeature::AttributesUpdated)
