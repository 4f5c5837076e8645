/*
 * Asks the message manager to close the tutorial window by sending it a CloseTutor message. The
 * action takes no arguments and ends in one frame.
 */
#include "script/actions/closetutormessage.h"

#include "game/messages/q2dgamefeature/closetutor.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Actions::CloseTutorMessage, "CLTM", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::CloseTutorMessage)

namespace Actions {

CloseTutorMessage::CloseTutorMessage() {}

CloseTutorMessage::~CloseTutorMessage() = default;

void CloseTutorMessage::ParseArgs(const CmdLine&) {}

bool CloseTutorMessage::Execute() {
    Script::Partners::Send("MessageManager", RefPtr<Messaging::Message>(Q2DGameFeature::CloseTutor::Create()));
    return false;
}

}  // namespace Actions
