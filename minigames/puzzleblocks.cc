/*
 * Registers PuzzleBlocks as its own class over LightPuzzleBlocks, adding no behaviour.
 */
#include "minigames/puzzleblocks.h"

VANTRIS_IMPLEMENT_CLASS(PuzzleBlocks, "PBMG", LightPuzzleBlocks)

PuzzleBlocks::PuzzleBlocks() = default;

PuzzleBlocks::~PuzzleBlocks() = default;
