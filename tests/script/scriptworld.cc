// The class records of the script test stand-ins: defined once per test program.
#include "tests/script/scriptworld.h"

// The stand-ins' class records, and the partner names they answer to.
VANTRIS_IMPLEMENT_CLASS(ScriptTest::Recorder, "TREC", Game::Property)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::RecordingManager, "TRMG", Game::Manager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeInventory, "TINV", ScriptTest::RecordingManager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeInterface, "TINT", ScriptTest::RecordingManager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeMessages, "TMSG", ScriptTest::RecordingManager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeMiniGames, "TMGM", ScriptTest::RecordingManager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeLevels, "TLVL", ScriptTest::RecordingManager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeTexts, "TTXT", ScriptTest::RecordingManager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeConfig, "TCFG", Game::Manager)
VANTRIS_IMPLEMENT_CLASS(ScriptTest::FakeServices, "TSRV", Core::RefCounted)
