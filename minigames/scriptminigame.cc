/*
 * Supplies ScriptMiniGame's hand-written class record and its three overrides. The running of the
 * game is left to the base class and the shake-game support: starting clears the cursor item, a
 * skip click finishes the game, and loading a level sets up the skip button.
 */
#include "minigames/scriptminigame.h"

#include "game/messages/q2dgamefeature/skipclicked.h"
#include "minigames/shakegamesupport.h"

// Registered by hand under the name "Script", which the mini-games manager asks the
// factory for (rows named "script" and rows of the type "script").
Rtti ScriptMiniGame::RTTI("Script", FourCC("SCRI"), &ScriptMiniGame::CreateInstance, &MiniGame::RTTI,
                          uint32_t(sizeof(ScriptMiniGame)));
void* ScriptMiniGame::operator new(size_t size) { return RTTI.AllocObject(size); }
void ScriptMiniGame::operator delete(void* block) { RTTI.FreeObject(block); }
Core::RefCounted* ScriptMiniGame::CreateInstance() { return Create(); }
bool ScriptMiniGame::RegisterClass() { return Core::RegisterWithFactory(&RTTI, "Script", FourCC("SCRI")); }
Rtti* ScriptMiniGame::GetTypeRecord() const { return &RTTI; }
// Allocates the block through the RTTI record and constructs the object in it with placement new.
// When the record yields no block, the result is null rather than an object.
ScriptMiniGame* ScriptMiniGame::Create() {
    void* block = RTTI.AllocObject(sizeof(ScriptMiniGame));
    return block ? ::new (block) ScriptMiniGame : nullptr;
}

ScriptMiniGame::ScriptMiniGame() = default;

ScriptMiniGame::~ScriptMiniGame() = default;

void ScriptMiniGame::Start() {
    MiniGame::Start();
    ShakeGameSupport::ClearCursorItem();
}

void ScriptMiniGame::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) Finish();
}

void ScriptMiniGame::OnLevelLoaded() { ShakeGameSupport::SetSkip(true, false, TakeStartPending()); }
