/*
 * Sends a StartTest message to the interface manager and finishes in the same call; it takes no
 * arguments.
 */
#include "script/actions/quarvelworldstarttest.h"

#include "script/partners.h"
#include "script/starttest.h"

VANTRIS_IMPLEMENT_CLASS(Actions::QuarvelWorldStartTest, "QOST", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::QuarvelWorldStartTest)

namespace Actions {

QuarvelWorldStartTest::QuarvelWorldStartTest() {}

QuarvelWorldStartTest::~QuarvelWorldStartTest() = default;

// Every argument is ignored, including "entity", so this action never binds an entity.
void QuarvelWorldStartTest::ParseArgs(const CmdLine&) {}

bool QuarvelWorldStartTest::Execute() {
    Script::Partners::Send("InterfaceManager", RefPtr<Messaging::Message>(QuarvelWorld::StartTest::Create()));
    return false;
}

}  // namespace Actions
