// Shake: the player shakes an item over a target. The item picture follows the mouse in
// place of the cursor; every 0.2 s of game time a mouse path of more than 80 pixels that
// started over the target fills the progress bar by 4 (else it loses 5) and fades the
// target picture in. A full bar wins once its last fill animation has played.
#pragma once

#include "coreui/elements/equad.h"
#include "coreui/elements/text.h"
#include "coreui/window.h"
#include "foundation/math/float2.h"
#include "game/entity.h"
#include "minigames/minigame.h"

class Shake : public MiniGame {
    VANTRIS_DECLARE_CLASS(Shake)
public:
    static constexpr float StepPeriod = 0.2f;
    static constexpr float ShakeThreshold = 80.0f;
    static constexpr float StepUp = 4.0f;
    static constexpr float StepDown = 5.0f;
    static constexpr float BarAnimation = 0.2f;

    Shake();
    ~Shake() override;

    /// The text entity is hidden and the item let go (the progress is not kept); a running
    /// game takes its bar off the screen and gives the system cursor back.
    void LeaveLevel() override;
    void Start() override;
    /// A skip click finishes the game; every other message is ignored.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnFrame() override;
    /// Interface and entity links again after a level load.
    void OnLevelLoaded() override;
    /// Takes the bar and caption off the window and lets the window go.
    void Reset() override;
    /// The base row, then the "Items" guids.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    /// Won or skipped: the interface and the cursor are given back.
    void Finish() override;

    /// The window that carries the bar and the caption (the play screen's "buttons" window
    /// unless one is given before Start).
    void SetWindow(const RefPtr<CoreUI::Window>& w) { window = w; }

    float GetProgress() const { return progress; }
    const Array<Guid>& GetItemGuids() const { return itemGuids; }
    const RefPtr<Game::Entity>& GetItemEntity() const { return itemEntity; }
    const RefPtr<Game::Entity>& GetTargetEntity() const { return targetEntity; }
    const RefPtr<CoreUI::EQuad>& GetProgressFill() const { return progressFill; }
    const RefPtr<CoreUI::EQuad>& GetProgressFrame() const { return progressFrame; }
    const RefPtr<CoreUI::Text>& GetGoalText() const { return goalText; }

private:
    /// The game's named entities among its items; the item, target and text are shown.
    void FindSceneEntities();
    /// The bar's frame and fill and the goal caption, each built once.
    void BuildBar();
    /// One progress step (every StepPeriod): up with a brisk shake, else down.
    void Step();
    void ShowBar(bool visible);

    Array<Guid> itemGuids;
    RefPtr<Game::Entity> itemEntity;
    RefPtr<Game::Entity> targetEntity;
    RefPtr<Game::Entity> textEntity;
    RefPtr<CoreUI::Window> window;
    RefPtr<CoreUI::EQuad> progressFill;
    RefPtr<CoreUI::EQuad> progressFrame;
    RefPtr<CoreUI::Text> goalText;
    float2 lastMousePos;
    float shakeDistance;
    float stepTimer;
    float2 barCentre;
    float2 fillFullSize;
    float progress;
    /// The missing target was reported (once per start).
    bool targetWarned;
};

VANTRIS_REGISTER_CLASS(Shake);
