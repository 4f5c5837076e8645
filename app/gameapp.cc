#include "app/gameapp.h"

#include "app/gamestatehandler.h"

GameApp::GameApp() {}

GameApp::~GameApp() {}

void GameApp::CreateStateHandlers() {
    RefPtr<BaseGameFeature::GameStateHandler> handler = BaseGameFeature::GameStateHandler::Create();
    handler->SetSetupMode(BaseGameFeature::GameStateHandler::LoadProfileWorld);
    handler->SetName("GameState");
    AddStateHandler(handler);
    // Entering the state (and so loading the world) happens here, inside Open.
    if (currentState_ != kExitState) RequestStateChange("GameState");
}
