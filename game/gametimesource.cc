/*
 * Registers the game clock class and ties its construction to the singleton.
 */
#include "game/gametimesource.h"

VANTRIS_IMPLEMENT_CLASS(GameTimeSource, "TSRC", Win32TimeSource)
VANTRIS_IMPLEMENT_SINGLETON(GameTimeSource)

GameTimeSource::GameTimeSource() { VANTRIS_CONSTRUCT_SINGLETON }

GameTimeSource::~GameTimeSource() { VANTRIS_DESTRUCT_SINGLETON }
