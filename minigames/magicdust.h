// MagicDust: the mini-game of catching ten floating dust motes. The motes drift inside the
// area "magicdust_area" and bounce off its edges, swerving from the pointer while the item
// "magicdust_item" is hidden. Once shown, the item replaces the cursor; a click catches the
// free motes near it, which then stick to it, each adding 10 to a progress bar on the play
// screen's "buttons" view. At 100, once the bar's fill animation has played, the game is won.
#pragma once

#include <cstdint>

#include "coreui/elements/equad.h"
#include "coreui/elements/text.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/array.h"
#include "game/entity.h"
#include "minigames/minigame.h"

namespace CoreUI {
class Window;
}
namespace Db {
class ValueTable;
}

class MagicDust : public MiniGame {
    VANTRIS_DECLARE_CLASS(MagicDust)
public:
    static constexpr int32_t DustCount = 10;
    static constexpr float FreeDepth = 20000.0f;
    static constexpr float CaughtDepth = 3000000.0f;
    static constexpr float SwerveDistance = 100.0f;
    static constexpr double SwervePause = 1.5;
    static constexpr float CatchMargin = 20.0f;
    static constexpr float Leash = 20.0f;
    static constexpr float CaughtSpeedFactor = 0.1f;
    static constexpr float ProgressStep = 10.0f;
    static constexpr float BarAnimationTime = 0.2f;

    struct DustRecord {
        float2 velocity{0.0f, 0.0f};
        /// Scene position of a free mote; a caught mote's offset from the pointer.
        float2 position{0.0f, 0.0f};
        double lastTurnTime = 0.0;
        bool caught = false;
    };
    struct Area {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };

    MagicDust();
    ~MagicDust() override;

    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnFrame() override;
    void OnLevelLoaded() override;
    void Reset() override;
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    void Finish() override;

    void ScatterDust();
    void MoveDust();
    bool IsDustUnderItem(int32_t k) const;

    float GetProgress() const { return progress; }
    const Array<DustRecord>& GetDustRecords() const { return dustRecords; }
    Array<DustRecord>& DustRecords() { return dustRecords; }
    const Array<RefPtr<Game::Entity>>& GetDustEntities() const { return dustEntities; }
    const RefPtr<Game::Entity>& GetItemEntity() const { return itemEntity; }
    const Area& GetDustArea() const { return dustArea; }
    const RefPtr<CoreUI::EQuad>& GetProgressFill() const { return progressFill; }
    const RefPtr<CoreUI::EQuad>& GetProgressFrame() const { return progressFrame; }
    const RefPtr<CoreUI::Text>& GetGoalText() const { return goalText; }

private:
    void FindItem();
    /// The window the bar and the goal text go on: the play screen's "buttons" window; null
    /// while it is not attached.
    RefPtr<CoreUI::Window> NextWindow() const;
    void BuildBar();
    void ShowBar(bool visible);
    bool ItemVisible() const;
    /// The entity's "Q2DVisible" (false without one), read every frame for each mote.
    bool IsShown(const Game::Entity* entity) const;
    /// Whether every entity the game needs is on the level; warns about the first missing.
    bool HasSceneEntities() const;

    Array<Guid> itemGuids;
    RefPtr<Game::Entity> itemEntity;
    RefPtr<CoreUI::EQuad> progressFill;
    RefPtr<CoreUI::EQuad> progressFrame;
    RefPtr<CoreUI::Text> goalText;
    float2 barCentre;
    float2 fillFullSize;
    float progress;
    float4 itemSize;
    Area dustArea;
    Array<RefPtr<Game::Entity>> dustEntities;
    Array<DustRecord> dustRecords;
    /// The play screen's "buttons" window (its view has this one window), found at load.
    RefPtr<CoreUI::Window> buttonsView;
    bool infoHiddenSent;
    bool infoShownSent;
    /// The table whose "Q2DVisible" column IsShown read last, and that column (-1: none).
    mutable RefPtr<Db::ValueTable> visibleTable;
    mutable int32_t visibleColumn = -1;
};

VANTRIS_REGISTER_CLASS(MagicDust);
