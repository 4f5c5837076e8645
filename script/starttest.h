// QuarvelWorld::StartTest: the message with which the test-screen action asks the
// interface to start the quiz. No receiver acts on it.
#pragma once

#include "foundation/messaging/message.h"

namespace QuarvelWorld {

class StartTest : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StartTest)
    VANTRIS_DECLARE_MSGID

    StartTest();
};

}  // namespace QuarvelWorld

VANTRIS_REGISTER_CLASS(QuarvelWorld::StartTest);
