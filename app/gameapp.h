// GameApp: the game's application. Adds the one working state, "GameState", whose handler
// opens the current player's world, and requests it at the end of Open.
#pragma once

#include "app/gameappbase.h"

class GameApp : public GameAppBase {
public:
    GameApp();
    ~GameApp() override;

    void CreateStateHandlers() override;
};
