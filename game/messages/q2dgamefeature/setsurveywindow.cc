/*
 * Registers the field-less survey window message and gives it a message id.
 */
#include "game/messages/q2dgamefeature/setsurveywindow.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::SetSurveyWindow, "SESW", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::SetSurveyWindow)
