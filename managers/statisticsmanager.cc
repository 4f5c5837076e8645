/*
 * Implements StatisticsManager: its class record, singleton, and a constructor and destructor that
 * do nothing else.
 */
#include "managers/statisticsmanager.h"

VANTRIS_IMPLEMENT_CLASS(StatisticsManager, "STMN", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(StatisticsManager)

StatisticsManager::StatisticsManager() { VANTRIS_CONSTRUCT_SINGLETON }

StatisticsManager::~StatisticsManager() { VANTRIS_DESTRUCT_SINGLETON }
