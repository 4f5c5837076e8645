// LevelsManager: the per-level records of the world's "_Instance_Levels" (visits, texture
// list, Q2DEnabled flag), the announcement of each level's start to the scripts
// (Q2DGameFeature::LevelStartedAtOnce on the first visit, then Q2DGameFeature::LevelStarted,
// through its own dispatcher, where the level conditions listen), the preloading of the
// entered level's interface textures, the mouse-activity flags of the Idle, DontClick and
// EmptyClick conditions, the punishment of rapid clicks on empty space, and the passing of
// hint, drag and zoom queries to the hotspots, switch spots and zoom spots of the level.
// Created by name from the blueprints; the scripts reach it as the "LevelsManager" partner.
//
// Seams (partners of later subsystems, skipped while absent): the interface manager
// ("InterfaceManager": loading screen shown, SetPunish), the message manager
// ("MessageManager": an open message window holds the idle time), the cursor manager
// ("CursorManager": the pointer over interface elements counts no missed clicks) and the
// widget manager ("UIManager": its input is muted with the scene's during a punishment; the
// item it carries is dropped through Q2D::ScenePartners).
//
// A level row without a Name is keyed by its Id (the key the level loader uses, and the one
// the save writes); of several rows with one name the first gives count and textures. A
// level that has no row is announced as a first visit. Entering the level that is still
// recorded as the previous one (back from the menu) releases none of its textures.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/math/float2.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/entity.h"
#include "game/manager.h"
#include "script/partners/levelspartner.h"

class LevelsManager : public Game::Manager, public Script::LevelsPartner {
    VANTRIS_DECLARE_CLASS(LevelsManager)
    VANTRIS_DECLARE_SINGLETON(LevelsManager)
public:
    static constexpr const char* LevelsTable = "_Instance_Levels";
    /// Missed clicks are counted in windows of this many seconds.
    static constexpr float ClickWindow = 2.0f;
    /// More missed clicks than this in one window start a punishment.
    static constexpr float MissedClickLimit = 5.0f;
    /// A punishment ends once it has run longer than this.
    static constexpr float PunishDuration = 3.5f;
    static constexpr float DontClickTimeout = 10.0f;

    LevelsManager();
    ~LevelsManager() override;

    /// Passes queries on to the level's spots, then to the attached ports.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnActivate() override;
    /// Empties the records and the spot lists.
    void OnDeactivate() override;
    /// Counts the visit, then the activity flags and the punishment.
    void OnFrame() override;
    /// Loads the level's textures, releases the previous level's, reads the records and
    /// announces the level's start.
    void OnLoad() override;
    /// Writes the records.
    void OnSave() override;
    /// Empties the records and the spot lists.
    void OnResetGame() override;

    /// The level's ";"-separated texture names, or "no textures" when it has none.
    String GetLevelTextures(const String& levelName) const override;
    /// Each returns its flag and clears it; TakeDontClick also restarts the no-click time
    /// when the flag was set.
    bool TakeIdle();
    bool TakeDontClick();
    bool TakeEmptyClick();
    bool TakeIdleFlag() override { return TakeIdle(); }
    bool TakeDontClickFlag() override { return TakeDontClick(); }
    bool TakeEmptyClickFlag() override { return TakeEmptyClick(); }

    /// The stored visits of the level; -1 when it has no record.
    int32_t GetEnterCount(const String& levelName) const;
    bool IsPunishing() const { return punishPending; }

    /// Reads "_Instance_Levels" of the world.
    void LoadLevels();
    /// Writes Id, Name, EnterCount and Q2DEnabled of every known level; the table's other
    /// columns keep their values.
    void SaveLevels();

private:
    void LoadLevelTextures();
    void UnloadPreviousLevelTextures();
    void SendLevelStarted();
    void ResetEmptyClick();
    void CountLevelEnter();
    void UpdateIdle(float frameTime);
    void UpdateMissedClicks(float frameTime, bool leftReleased);
    void UpdateDontClick(float frameTime, bool leftReleased);
    void UpdateEmptyClick(float frameTime);
    void UpdatePunish(float frameTime);
    void SendPunish(bool on);
    void ClearRecords();

    /// Appends the current level's entities of the category that the list lacks.
    static void CollectSpots(const char* category, Array<RefPtr<Game::Entity>>& spots);
    static void PassOn(const Array<RefPtr<Game::Entity>>& spots, const RefPtr<Messaging::Message>& msg,
                       bool enabledOnly);

    bool enterCounted;
    SortedMap<String, int32_t> enterCounts;
    SortedMap<String, String> levelTextures;
    SortedMap<String, bool> levelQ2DEnabled;
    bool punishShown;
    bool idle;
    bool punishPending;
    bool dontClick;
    bool emptyClick;
    float emptyClickTime;
    float emptyClickTimeout;
    float idleTime;
    float idleTimeout;
    float clickWindowTime;
    float missedClickCount;
    float punishTime;
    float2 lastMousePosition;
    float dontClickTime;
    Array<RefPtr<Game::Entity>> hotSpots;
    Array<RefPtr<Game::Entity>> switchSpots;
    Array<RefPtr<Game::Entity>> zoomSpots;
};

VANTRIS_REGISTER_CLASS(LevelsManager);
