// LightPuzzleBlocks: the sliding-block puzzle drawn under the scene's lights: its pieces lie
// at draw order 9815, below the in-place entities that light up as pieces reach home.
#pragma once

#include "minigames/puzzleblocksbase.h"

class LightPuzzleBlocks : public PuzzleBlocksBase {
    VANTRIS_DECLARE_CLASS(LightPuzzleBlocks)
public:
    static constexpr int32_t LightPieceDrawOrder = 9815;

    LightPuzzleBlocks();
    ~LightPuzzleBlocks() override;

    void Start() override;
};

VANTRIS_REGISTER_CLASS(LightPuzzleBlocks);
