/*
 * Sets the pieces' draw order to LightPieceDrawOrder, then runs the base puzzle's Start.
 */
#include "minigames/lightpuzzleblocks.h"

VANTRIS_IMPLEMENT_CLASS(LightPuzzleBlocks, "LPBS", PuzzleBlocksBase)

LightPuzzleBlocks::LightPuzzleBlocks() = default;

LightPuzzleBlocks::~LightPuzzleBlocks() = default;

void LightPuzzleBlocks::Start() {
    pieceDrawOrder = LightPieceDrawOrder;
    PuzzleBlocksBase::Start();
}
