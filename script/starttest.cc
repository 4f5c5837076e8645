/*
 * Registers the StartTest message class and message id; construction does nothing.
 */
#include "script/starttest.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorld::StartTest, "STTE", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(QuarvelWorld::StartTest)

namespace QuarvelWorld {

StartTest::StartTest() = default;

}  // namespace QuarvelWorld
