// The class records of the mini-game test stand-ins: defined once per test program.
#include "tests/minigames/minigamesworld.h"

VANTRIS_IMPLEMENT_CLASS(MiniGamesTest::PieceProperty, "TMPP", Game::Property)
VANTRIS_IMPLEMENT_CLASS(TestGame, "TMTG", MiniGame)
