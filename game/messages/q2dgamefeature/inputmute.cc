#include "game/messages/q2dgamefeature/inputmute.h"

// Class and message-id definitions for InputMute, plus its constructor default.
VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::InputMute, "INMU", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Q2DGameFeature::InputMute)

namespace Q2DGameFeature {

// mute starts false, so a message sent without setting it unmutes the mini-games.
InputMute::InputMute() : mute(false) {}

}  // namespace Q2DGameFeature
