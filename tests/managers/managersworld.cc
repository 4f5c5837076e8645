// The class records of the managers' test stand-ins: defined once per test program.
#include "tests/managers/managersworld.h"

VANTRIS_IMPLEMENT_CLASS(ManagersTest::InterfaceStandIn, "TMIS", Game::Manager)
VANTRIS_IMPLEMENT_CLASS(InterfaceManager, "TMIM", ManagersTest::InterfaceStandIn)
VANTRIS_IMPLEMENT_CLASS(ManagersTest::Recorder, "TMRC", Game::Manager)
