#include "app/gameapp.h"

#include "app/gamestatehandler.h"
// Registers the base game feature unit, so CreateFeatureUnits finds it by class name.
#include "game/basegamefeatureunit.h"
// Registers the graphics feature unit (window, rendering, input).
#include "render/graphicsfeatureunit.h"
#include "uirender/sceneforwarder.h"
#include "uirender/uirenderextension.h"

// The interface renderer, fonts, particles and videos draw every frame; scene entities
// reach it through the scene forwarder once the scene library is built.
GameApp::GameApp() {
    RegisterUIRenderExtension();
#ifdef VANTRIS_HAS_SCENE_RENDERER
    // Lives as long as the process: it is never destroyed during static destruction.
    static SceneForwarder* forwarder = new SceneForwarder;
    Q2D::SceneRenderer::Set(forwarder);
#endif
}

GameApp::~GameApp() {}

void GameApp::CreateStateHandlers() {
    RefPtr<BaseGameFeature::GameStateHandler> handler = BaseGameFeature::GameStateHandler::Create();
    handler->SetSetupMode(BaseGameFeature::GameStateHandler::LoadProfileWorld);
    handler->SetName("GameState");
    // Debug switch "-level NAME[,NAME...]": reach play levels without the interface.
    if (args_.HasArg("-level")) handler->SetStartLevels(args_.GetString("-level"));
    // Debug switch "-layout NAME[,NAME...]": show interface layouts before the screens exist.
    if (args_.HasArg("-layout")) handler->SetStartLayouts(args_.GetString("-layout"));
    AddStateHandler(handler);
    // Entering the state (and so loading the world) happens here, inside Open.
    if (currentState_ != kExitState) RequestStateChange("GameState");
}
