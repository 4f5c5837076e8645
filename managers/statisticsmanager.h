// StatisticsManager: a manager of the game's feature unit that keeps no data; it holds its
// place in the per-thread table for the game's statistics.
#pragma once

#include "foundation/core/singleton.h"
#include "game/manager.h"

class StatisticsManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(StatisticsManager)
    VANTRIS_DECLARE_SINGLETON(StatisticsManager)
public:
    StatisticsManager();
    ~StatisticsManager() override;
};

VANTRIS_REGISTER_CLASS(StatisticsManager);
