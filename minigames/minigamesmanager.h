// MiniGamesManager: the mini-games manager as the blueprints create it and as everybody
// finds it (by this class name, or MiniGamesManager::Instance()). The behaviour is
// MiniGamesManagerBase's.
#pragma once

#include "foundation/core/singleton.h"
#include "minigames/minigamesmanagerbase.h"

class MiniGamesManager : public MiniGamesManagerBase {
    VANTRIS_DECLARE_CLASS(MiniGamesManager)
    VANTRIS_DECLARE_SINGLETON(MiniGamesManager)
public:
    MiniGamesManager();
    ~MiniGamesManager() override;
};

VANTRIS_REGISTER_CLASS(MiniGamesManager);
