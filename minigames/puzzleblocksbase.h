// PuzzleBlocksBase: the sliding-block puzzle. The picture of the scene entity "template" is
// cut into cols x rows pieces, interface labels on a window of the game's own; one piece
// is the invisible gap. A left click on a piece next to the gap slides it there. The
// pieces start scrambled by random moves of the gap (seeded by the time, so each shuffle
// differs), optionally replayed as an animation. While a piece lies in its home slot the
// scene shows its in-place entity ("puzzle_<row>_<col>", numbered with the divisor 4 of
// the content's naming). When every slot holds its own piece the whole picture shows and
// the game finishes. Settings come from the configuration section "puzzleblocks".
#pragma once

#include <cstdint>

#include "coreui/elements/label.h"
#include "coreui/elements/text.h"
#include "coreui/window.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "game/entity.h"
#include "minigames/minigame.h"

class PuzzleBlocksBase : public MiniGame {
    VANTRIS_DECLARE_CLASS(PuzzleBlocksBase)
public:
    static constexpr int32_t HelpTextDrawOrder = 20100;
    /// The in-place entities are named with this divisor whatever the board's width.
    static constexpr int32_t NameColumns = 4;
    /// A piece arriving in this slot never shows an in-place entity.
    static constexpr int32_t NoArrivalSlot = 15;

    PuzzleBlocksBase();
    ~PuzzleBlocksBase() override;

    /// The row (levels, settings), then the puzzle window.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// The window hides.
    void LeaveLevel() override;
    bool IsOnLevel(const String& levelName) const override;
    /// Completed; the window no longer reports to the manager.
    void Close() override;
    /// Shows the window, builds and shuffles the board. Without the entity "template" or
    /// its model the game stays unstarted (a warning names it).
    void Start() override;
    /// A left click on a piece label; everything else (the skip click too) is ignored.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnFrame() override;
    void OnLevelLoaded() override;
    /// The pieces go; the game counts as not started since its creation.
    void Reset() override;
    /// The pieces go, completed and announced, the window hides.
    void Skip() override;

    virtual void BuildPieces(bool withHelpTexts);
    /// Slides the piece into the slot of the gap piece.
    virtual void MovePiece(int32_t piece, int32_t gap);
    virtual void CheckSolved();

    /// The name of piece n's in-place entity.
    static String PlacedEntityName(int32_t piece);
    /// The slot holding the piece, -1 when none does.
    int32_t SlotOf(int32_t piece) const;
    bool IsNextToEmpty(int32_t piece) const;
    bool AllPiecesIdle() const;

    // What the tests and the benchmark look at.
    const Array<int32_t>& GetBoard() const { return board; }
    const Array<float2>& GetSlotPositions() const { return slotPositions; }
    const Array<RefPtr<CoreUI::Label>>& GetPieces() const { return pieces; }
    const Array<RefPtr<CoreUI::Text>>& GetHelpTexts() const { return helpTexts; }
    const RefPtr<CoreUI::Window>& GetWindow() const { return window; }
    int32_t GetCols() const { return cols; }
    int32_t GetRows() const { return rows; }
    int32_t GetEmptyPart() const { return emptyPart; }
    int32_t GetShuffles() const { return shuffles; }
    float GetBorder() const { return border; }
    int32_t GetPieceDrawOrder() const { return pieceDrawOrder; }
    const String& GetWindowName() const { return windowName; }
    bool IsStartAnimRunning() const { return startAnimRunning; }
    /// The gap's moves of the last shuffle, as direction numbers (0 up, 1 down, 2 left,
    /// 3 right).
    const Array<int32_t>& GetShuffleMoves() const { return shuffleMoves; }

protected:
    void SetSceneEntityVisible(const RefPtr<Game::Entity>& entity, bool visible);
    RefPtr<Game::Entity> FindEntity(const String& entityName) const;
    void ShowPlacedPieceEntities();
    void ShufflePieces();
    /// A label showing the model; null (with a warning) when it cannot be loaded.
    RefPtr<CoreUI::Label> CreateImageFromModel(const String& modelName);
    void ReadConfiguration();
    void SetUpWindow();
    /// The window's events go to the mini-games manager.
    void AttachDispatcher();
    void RemovePieces();
    void PlayEffect(const char* sound);
    void SetInputBlocked(bool blocked);

    int32_t pieceDrawOrder;
    RefPtr<Game::Entity> templateEntity;
    RefPtr<CoreUI::Label> templateImage;
    Array<RefPtr<CoreUI::Text>> helpTexts;
    Array<RefPtr<CoreUI::Label>> pieces;
    Array<int32_t> board;
    Array<float2> slotPositions;
    Array<String> pieceIds;
    int32_t cols;
    int32_t rows;
    int32_t emptyPart;
    int32_t shuffles;
    float border;
    float moveTime;
    float startAnimTotal;
    float startAnimMoveTime;
    bool helpTextsVisible;
    bool startAnim;
    bool startAnimRunning;
    bool finishAnimPending;
    bool finishNow;
    bool solved;
    String arrivedName;
    int32_t arrivedPiece;
    RefPtr<CoreUI::Window> window;
    String windowName;
    String helpTextFont;
    float4 helpTextColor;
    Array<int32_t> shuffleMoves;
};

VANTRIS_REGISTER_CLASS(PuzzleBlocksBase);
