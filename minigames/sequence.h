// Sequence: the memory game of seven crystals. The game lights a random sequence of crystals
// one after another; the player repeats it by clicking the crystals' buttons. A correct
// repetition lights the next pair of progress lights and plays a sequence one crystal
// longer, a wrong click flashes the warning lights and plays a new sequence of the same
// length. Repeating the four-crystal sequence wins. The length reached lives in memory.
#pragma once

#include <cstdint>

#include "minigames/minigame.h"
#include "minigames/minigameentitycache.h"

class Sequence : public MiniGame {
    VANTRIS_DECLARE_CLASS(Sequence)
public:
    static constexpr int32_t NumCrystals = 7;
    /// The length that stands for a won game: the sequence of length 4 was repeated.
    static constexpr int32_t WonLength = 5;

    Sequence();
    ~Sequence() override;

    /// Hides the crystals and lights; the next load of the level plays a new sequence.
    void LeaveLevel() override;
    void Prepare() override;
    void Skip() override;
    /// Running; the entities sorted once; the first sequence played.
    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The click light, the replay and the warning flash, on game time.
    void OnFrame() override;
    void OnLevelLoaded() override;
    void Reset() override;
    /// Reads Guid, Name, GameStatus, Items and GameLevel of the row.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// Completed and announced; every crystal and light hidden. Saved with the world.
    void Finish() override;

    bool IsWon() const { return sequenceLength == WonLength; }
    bool IsReplaying() const { return replaying; }
    int32_t GetSequenceLength() const { return sequenceLength; }
    /// The crystals still to be clicked, the next one first.
    const Array<int32_t>& GetSequence() const { return sequence; }
    int32_t GetWrongPhase() const { return wrongPhase; }

private:
    void SortItems();
    void NewSequence();
    void PlaySequence();
    void UpdateReplay(double now);
    void UpdateClickLight(double now);
    void UpdateWarning(double now);
    void CheckButton(const Guid& button);
    void ShowWarning(bool visible);
    void HideAll();
    /// Shows or hides the entity of that Guid, or (nil Guid) of that Name; nothing when
    /// there is none.
    void SetEntityVisible(const Guid& entityGuid, bool visible, const String& entityName);
    /// Shows or hides the entity of a table by its Name.
    void SetTableEntityVisible(const SortedMap<String, Guid>& table, const String& entityName, bool visible);
    void ShowLightPair(int32_t k);
    static void PlaySound(const char* sound);
    static double Now();

    Array<Guid> itemGuids;
    SortedMap<String, Guid> activeEntities;
    SortedMap<String, Guid> lightEntities;
    SortedMap<Guid, String> buttonEntities;
    bool replaying;
    int32_t sequenceLength;
    Array<int32_t> sequence;
    int32_t replayIndex;
    String litCrystal;
    double replayTime;
    double litTime;
    bool entitiesSorted;
    bool restartPending;
    double wrongTime;
    int32_t wrongPhase;
    /// The crystals and lights shown and hidden on clicks and frames.
    MiniGameEntityCache entities;
};

VANTRIS_REGISTER_CLASS(Sequence);
