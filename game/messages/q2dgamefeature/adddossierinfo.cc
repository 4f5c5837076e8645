#include "game/messages/q2dgamefeature/adddossierinfo.h"

// Class and message-id definitions for AddDossierInfo, derived directly from Messaging::Message.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::AddDossierInfo, "ADOI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::AddDossierInfo)
