// Painting: the mini-game of a picture cut into twenty pieces lying on twenty hotspots of
// the scene. Ending a drag of a piece over another hotspot swaps the two pieces; a piece on
// its own hotspot is in place (hidden, its "<piece>_placed" picture shown). Twenty in place
// show "complete" and win. The arrangement is saved in the row's ItemsState and restored at
// every load of the level. Created by the mini-games manager for a row named "painting".
#pragma once

#include <cstdint>

#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/entity.h"
#include "minigames/minigame.h"
#include "minigames/pointerpickcache.h"

class Painting : public MiniGame {
    VANTRIS_DECLARE_CLASS(Painting)
public:
    /// The twenty slot (piece) names, "1_1" to "5_4".
    static constexpr int32_t Columns = 5;
    static constexpr int32_t Rows = 4;
    static constexpr int32_t PieceCount = Columns * Rows;
    /// Depth of every piece the game puts on a hotspot.
    static constexpr float PieceDepth = 9700.0f;
    /// Seconds a piece released off every hotspot takes to slide back.
    static constexpr float SlideTime = 0.3f;

    enum PickMode { Topmost, Lowest };

    Painting();
    ~Painting() override;

    void Save() override;
    void Prepare() override;
    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnLevelLoaded() override;
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    void Finish() override;

    /// The ItemsState text of the arrangement: "piece;hotspot" pairs in piece order.
    String PlacementsToString() const;
    /// Reads an ItemsState text into the arrangement. A damaged text (an unpaired name, a
    /// piece that is no slot name, a hotspot name without "hotspot_") empties it, with a
    /// warning naming the game: the game then starts from its initial arrangement.
    bool ParsePlacements(const String& text);

    /// The entity under the pointer (see the source for the candidates and their order).
    RefPtr<Game::Entity> FindHotspotUnderPointer() const;
    RefPtr<Game::Entity> FindPieceUnderPointer(PickMode mode) const;

    void PlacePieceOnHotspot(const String& piece, const String& hotspot);
    void CheckPiecePlacement(const String& piece, const String& hotspot);
    void SlidePieceToHotspot(const String& piece, const String& hotspot);
    bool IsComplete() const { return placedCount == PieceCount; }
    /// Whether the piece of that hotspot lies in place on it.
    bool HoldsPieceInPlace(const String& hotspot) const;

    static bool IsSlotName(const String& name);

    int32_t GetPlacedCount() const { return placedCount; }
    const SortedMap<String, bool>& GetSlotPlaced() const { return slotPlaced; }
    const SortedMap<String, String>& GetPlacements() const { return placements; }
    const String& GetDragStartHotspot() const { return dragStartHotspot; }

private:
    void OnStartDrag();
    void OnStopDrag(const Guid& dragged);
    void OnDrop();
    /// The piece a drag starting now picks up: the one the input manager carries, else the
    /// topmost under the pointer.
    RefPtr<Game::Entity> PieceToCarry() const;
    /// The piece the arrangement puts on that hotspot, other than `carried`; a piece never
    /// moved yet is found where the level put it, under the pointer. Empty when none.
    String PieceLyingOn(const String& hotspot, const String& carried) const;
    /// Ends the piece's slide where it is, so that it no longer moves the piece.
    void StopSlide(const String& piece);
    /// Forgets the drag under way and the slides (the level's entities are new).
    void ForgetDrag();
    /// Puts every saved piece back on its hotspot and counts those in place.
    void RestoreArrangement();
    /// Whether every entity the game needs is on the level; warns about the first missing.
    bool HasSceneEntities() const;
    void SetEntityVisible(const String& entityName, bool visible);
    void SetEntityEnabled(const String& entityName, bool enabled);
    /// The entity of that Name, or null after a warning naming the game and the entity.
    RefPtr<Game::Entity> FindNamed(const String& entityName) const;

    /// Fills pickHits with the candidates under the pointer in pick order.
    void CollectCandidates() const;

    String dragStartHotspot;
    String carriedPiece;
    // The slide message of each piece sent sliding, to stop it when the piece moves on.
    SortedMap<String, RefPtr<Messaging::Message>> slides;
    int32_t placedCount;
    SortedMap<String, bool> slotPlaced;
    SortedMap<String, String> placements;
    // What the look-ups under the pointer test of the level's entities (three at the end of
    // each drag), and their hits, reused.
    mutable PointerPickCache picks;
    mutable Array<PointerPickCache::Hit> pickHits;
};

VANTRIS_REGISTER_CLASS(Painting);
