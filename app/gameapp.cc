#include "app/gameapp.h"

#include "app/gamestatehandler.h"
// Registers the base game feature unit, so CreateFeatureUnits finds it by class name.
#include "game/basegamefeatureunit.h"
// Registers the graphics feature unit (window, rendering, input).
#include "render/graphicsfeatureunit.h"

GameApp::GameApp() {}

GameApp::~GameApp() {}

void GameApp::CreateStateHandlers() {
    RefPtr<BaseGameFeature::GameStateHandler> handler = BaseGameFeature::GameStateHandler::Create();
    handler->SetSetupMode(BaseGameFeature::GameStateHandler::LoadProfileWorld);
    handler->SetName("GameState");
    // Debug switch "-level NAME[,NAME...]": reach play levels without the interface.
    if (args_.HasArg("-level")) handler->SetStartLevels(args_.GetString("-level"));
    AddStateHandler(handler);
    // Entering the state (and so loading the world) happens here, inside Open.
    if (currentState_ != kExitState) RequestStateChange("GameState");
}
