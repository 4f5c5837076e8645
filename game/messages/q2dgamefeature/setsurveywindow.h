// Q2DGameFeature::SetSurveyWindow: a game message.
// Asks the interface manager to show the survey window.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class SetSurveyWindow : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetSurveyWindow)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::SetSurveyWindow);
