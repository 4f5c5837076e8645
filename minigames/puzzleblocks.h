// PuzzleBlocks: the puzzle-blocks game under its own class name, for rows named
// "puzzleBlocks"; it plays as LightPuzzleBlocks.
#pragma once

#include "minigames/lightpuzzleblocks.h"

class PuzzleBlocks : public LightPuzzleBlocks {
    VANTRIS_DECLARE_CLASS(PuzzleBlocks)
public:
    PuzzleBlocks();
    ~PuzzleBlocks() override;
};

VANTRIS_REGISTER_CLASS(PuzzleBlocks);
