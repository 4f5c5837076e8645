/*
 * Registers MiniGamesManager with the factory under its class code and sets up its singleton
 * instance.
 */
#include "minigames/minigamesmanager.h"

VANTRIS_IMPLEMENT_CLASS(MiniGamesManager, "MGNR", MiniGamesManagerBase)
VANTRIS_IMPLEMENT_SINGLETON(MiniGamesManager)

MiniGamesManager::MiniGamesManager() { VANTRIS_CONSTRUCT_SINGLETON }

MiniGamesManager::~MiniGamesManager() { VANTRIS_DESTRUCT_SINGLETON }
