// Mahjong: the pair-matching mini-game. The scene holds 25 face-down tiles, each a clickable
// entity "<n>normal" over its picture "<n>pictogram"; the player turns over two at a time.
// Two tiles that the fixed pair table links vanish after a short pause, any other two turn
// back. Twelve pairs win; tile 12 has no partner and shows its picture when the game ends.
// Particle effects mark the clicked tile and the found pairs. The board is never stored.
#pragma once

#include <cstdint>

#include "foundation/math/matrix44.h"

#include "minigames/directshowenable.h"
#include "minigames/minigame.h"
#include "minigames/minigameentitycache.h"

namespace Q2D {
class Q2DParticleEntity;
class Q2DStage;
}  // namespace Q2D
namespace Game {
class Entity;
}

class Mahjong : public MiniGame {
    VANTRIS_DECLARE_CLASS(Mahjong)
public:
    /// Seconds a turned-over pair stays before its outcome; exactly this long is not enough.
    static constexpr float RevealTime = 0.6f;
    static constexpr int32_t PairsToWin = 12;
    static constexpr int32_t NumTiles = 25;

    Mahjong();
    ~Mahjong() override;

    /// The pair table, then every tile face-down; a tile or picture missing from the level
    /// is reported and keeps the game from starting.
    void Prepare() override;
    /// Removes the click effect and lets go of the stage: the game places no effect after.
    void Close() override;
    /// Running, unless Prepare found the board incomplete.
    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Runs the pause of a turned-over pair on game time.
    void OnFrame() override;
    void OnLevelLoaded() override;
    /// The base row, then the tiles from Items.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// Shows the picture of the tile without a partner, then the base Finish.
    void Finish() override;

    int32_t GetPairsFound() const { return pairsFound; }
    bool IsBusy() const { return busy; }
    /// The number of the tile turned over first, empty while none is.
    const String& GetFirstTile() const;
    const Array<Guid>& GetTiles() const { return tiles; }
    const RefPtr<Q2D::Q2DParticleEntity>& GetClickEffect() const { return clickEffect; }

private:
    /// The entity of a tile part ("<n>normal", "<n>pictogram"), or null with a warning;
    /// its Guid into `partGuid` when given and found.
    RefPtr<Game::Entity> PartEntity(const String& tile, const char* part, Guid* partGuid = nullptr) const;
    /// Whether every tile and picture the game needs is in the level (each missing one is
    /// reported).
    bool IsBoardComplete() const;
    void ResetBoard();
    /// Where an effect on a tile goes: its picture's transform moved to the picture's
    /// centre, read at the tile's first effect and again only when the picture's table
    /// shows a change to its rows, columns or the picture's transform or size cells.
    struct TilePlace {
        matrix44 transform;
        const Game::Entity* picture = nullptr;
        uint64_t serial = 0;
        uint64_t rowChanges = 0;
        uint64_t transformWrites = 0;
        uint64_t sizeWrites = 0;
        int32_t row = -1;
        int32_t transformColumn = -1;
        int32_t sizeColumn = -1;
        /// Whether the place still holds for the picture.
        bool IsCurrent(const Game::Entity* entity) const;
        /// Reads the place from the picture's row.
        void Read(const Game::Entity* entity);
    };
    /// What a click on a tile needs of it: its number and its partner's (empty for none),
    /// its two parts and the place of its effects.
    struct TileInfo {
        bool known = false;
        String number;
        String partner;
        RefPtr<Game::Entity> normal;
        Guid normalGuid;
        RefPtr<Game::Entity> picture;
        TilePlace place;
        /// The picture's show and hide and the face's enable, called straight where no other
        /// receiver wants them.
        DirectShowEnable pictureCommands;
        DirectShowEnable normalCommands;
    };
    /// The tile at the index of `tiles`, found at its first click and kept with the
    /// entities; null while its entity is not in the level (or for index -1).
    TileInfo* TileAt(int32_t index);
    /// TileAt for a tile not read yet (or an index outside `tiles`).
    [[gnu::noinline]] TileInfo* ReadTile(int32_t index);
    /// The tile's face ("<n>normal") and picture, found by name once and again only after
    /// they left the scene; null (with a warning) while missing.
    Game::Entity* NormalOf(TileInfo& tile);
    Game::Entity* PictureOf(TileInfo& tile);
    /// NormalOf and PictureOf for a part not found yet or gone from the scene.
    [[gnu::noinline]] Game::Entity* FindNormal(TileInfo& tile);
    [[gnu::noinline]] Game::Entity* FindPicture(TileInfo& tile);
    /// The partner of a tile in the pair table, empty for the lone tile.
    static String PartnerOf(const String& number);
    void OnTileClicked(int32_t index);
    /// The tile at the index when it is still the tile turned over (read under the count
    /// `reads`) or has the number it was turned over with.
    TileInfo* TurnedTile(int32_t index, const String& number, uint32_t reads);
    /// Whether the tile at the index is still kept as read under the count `reads`.
    bool IsKept(int32_t index, uint32_t reads) const;
    /// The number of a tile turned over: read from its kept tile while the tile is kept as
    /// read at its click (`reads`), else `copy`, made when the tiles were forgotten.
    const String& TurnedNumber(int32_t index, uint32_t reads, const String& copy) const;
    /// The number of the second tile turned over.
    const String& SecondTile() const;
    /// Copies the turned tiles' numbers out of their kept tiles before the tiles are forgotten.
    void KeepTurnedNumbers();
    /// The pause of a turned-over pair has run out: the pair vanishes or turns back.
    [[gnu::noinline]] void EndReveal();
    /// Turns a tile of the pair face down again, found by number when read anew since.
    void TurnBack(int32_t index, const String& number, uint32_t reads);
    /// TurnBack for a tile read anew since its click (or missing).
    [[gnu::noinline]] void TurnBackAnew(int32_t index, const String& number, uint32_t reads);
    void RevertPair();
    void CommitPair();
    void Show(Game::Entity* entity, bool visible);
    void Enable(Game::Entity* entity, bool enabled);
    void Enable(Game::Entity* entity, const Guid& entityGuid, bool enabled);
    void ShowPictogram(const String& tile, bool visible);
    /// Face up: the picture shown and the tile disabled; face down: the reverse.
    void TurnTile(TileInfo& tile, bool faceUp);
    void ShowClickEffect(TileInfo& tile);
    void ShowFoundEffect(TileInfo& tile);
    /// Places the effect at the centre of the tile's picture, with the click or found effect.
    void PlaceTileEffect(Q2D::Q2DParticleEntity* effect, TileInfo& tile, bool found);
    /// Takes the click effect off the stage.
    void RemoveClickEffect();
    /// The number of a tile entity: its Name before "normal" (the whole Name without it).
    static String TileNumber(const String& entityName);

    bool busy;
    bool mismatchPending;
    bool matchPending;
    int32_t pairsFound;
    float revealTimer;
    Array<Guid> tiles;
    /// The tiles' Guids as two words each, in the order of `tiles`: a click is matched
    /// against them without a call per tile.
    struct GuidKey {
        uint64_t half[2];
    };
    Array<GuidKey> tileKeys;
    static GuidKey KeyOf(const Guid& guid);
    /// A tile's index by a hash of its key: 1 + the index of the first tile of that hash,
    /// 0 for none. A tile whose slot another tile took is found by the scan of `tileKeys`.
    static constexpr int32_t KeySlotBits = 6;
    uint8_t keySlots[1 << KeySlotBits] = {};
    static int32_t KeySlotOf(const GuidKey& key);
    /// The index in `tiles` of the clicked entity, -1 for none.
    int32_t TileIndex(const Guid& guid) const;
    /// The first tile's number, copied here only once its tile was forgotten: a click
    /// copies no text (GetFirstTile).
    String firstTile;
    /// The second tile's number, kept here only once its tile was forgotten (SecondTile).
    String secondTile;
    /// The indices in `tiles` of the tiles turned over, -1 for none.
    int32_t firstIndex;
    int32_t secondIndex;
    /// Moves on whenever the kept tiles are forgotten; noted with each tile turned over.
    uint32_t tileReads = 0;
    uint32_t firstReads = 0;
    uint32_t secondReads = 0;
    Array<TileInfo> tileInfo;
    /// Set by Prepare when the level lacks a tile or a picture: Start leaves the game as it is.
    bool boardIncomplete;
    RefPtr<Q2D::Q2DStage> stage;
    RefPtr<Q2D::Q2DParticleEntity> clickEffect;
    /// The stage's reference to the click effect while the effect is off the stage,
    /// handed back at its next attach.
    RefPtr<Q2D::Q2DEntity> clickEffectOffStage;
    /// The tiles and pictures reached on every click.
    mutable MiniGameEntityCache entities;
    /// The parts of the tiles turned last (a pair is shown, enabled and turned back by
    /// its number several times): found again without building their names.
    struct RecentPart {
        String tile;
        const char* part = nullptr;
        RefPtr<Game::Entity> entity;
        Guid guid;
    };
    static constexpr int32_t RecentParts = 4;
    mutable RecentPart recentParts[RecentParts];
    mutable int32_t nextRecentPart = 0;
    /// Forgets the entities kept (the level's entities are gone or about to be).
    void ForgetEntities();
    /// The messages sent to the tiles (Actions::SetVisible, SetHidden, SetEnable), kept for
    /// the next one.
    RefPtr<Messaging::Message> showMessage;
    RefPtr<Messaging::Message> hideMessage;
    RefPtr<Messaging::Message> enableMessage;
    /// The configured effect names, read at the first effect.
    String clickEffectName;
    String foundEffectName;
};

VANTRIS_REGISTER_CLASS(Mahjong);
