// GameApp: the game's application. Adds the one working state, "GameState", whose handler
// opens the current player's world, and requests it at the end of Open.
// Debug switch "-level NAME[,NAME...]": once the game state runs, switch to each level in
// turn (each after the previous switch has finished), as the menus and switch spots would;
// with "-frames N" a run can reach play levels and save there without any interface.
#pragma once

#include "app/gameappbase.h"

class GameApp : public GameAppBase {
public:
    GameApp();
    ~GameApp() override;

    void CreateStateHandlers() override;
};
