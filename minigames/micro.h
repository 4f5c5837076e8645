// Micro: a timing game. A tone gauge rises and falls by itself at random speeds; a click on
// the game's item while the tone stands at 70 % of its height or more raises the progress
// by 34, a click below lowers it by 34; three gauges show the progress. Progress 100 wins
// once the third gauge has finished filling.
#pragma once

#include "coreui/elements/equad.h"
#include "coreui/window.h"
#include "foundation/math/float2.h"
#include "game/entity.h"
#include "minigames/microclickrelay.h"
#include "minigames/minigame.h"

class Micro : public MiniGame {
    VANTRIS_DECLARE_CLASS(Micro)
public:
    static constexpr float ProgressStep = 34.0f;
    static constexpr float ClickThreshold = 0.7f;
    static constexpr float GaugeAnimation = 0.2f;
    static constexpr int32_t GaugeCount = 3;

    Micro();
    ~Micro() override;

    /// The gauges leave the play screen until the game's next frame.
    void LeaveLevel() override;
    /// Stops listening to the click entity.
    void Close() override;

    void Start() override;
    /// Skip clicks finish; clicks on the click entity score by the tone's height.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void OnFrame() override;
    void OnLevelLoaded() override;
    void Reset() override;
    /// The base row, then the "Items" guids.
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override;
    void Finish() override;

    /// The window for the gauges (the play screen's "buttons" window unless one is given).
    void SetWindow(const RefPtr<CoreUI::Window>& w) { window = w; }

    float GetProgress() const { return progress; }
    const Guid& GetClickGuid() const { return clickGuid; }
    const RefPtr<Game::Entity>& GetItemEntity() const { return itemEntity; }
    const Array<RefPtr<CoreUI::EQuad>>& GetGaugeFills() const { return gaugeFills; }
    const Array<RefPtr<CoreUI::EQuad>>& GetGaugeFrames() const { return gaugeFrames; }
    const RefPtr<CoreUI::EQuad>& GetToneFill() const { return toneFill; }
    const RefPtr<CoreUI::EQuad>& GetToneFrame() const { return toneFrame; }
    const RefPtr<CoreUI::EQuad>& GetToneIndicator() const { return toneIndicator; }
    const float2& GetFillFullSize() const { return fillFullSize; }

private:
    void FindMicroItem();
    void BuildGauges();
    void BuildTone();
    /// Starts the tone's next rise or fall once the previous one has ended.
    void AnimateTone();
    void UpdateGauge(int32_t index, bool empty);
    void ShowGauges(bool visible);
    void ShowTone(bool visible);
    void ReleaseGauges();
    /// The named entity; a missing one is reported.
    RefPtr<Game::Entity> FindRequired(const String& entityName);
    /// Listens to the clicks on the click entity of the level (see MicroClickRelay).
    void ListenToClicks();
    void StopListening();

    Array<Guid> itemGuids;
    RefPtr<Game::Entity> itemEntity;
    Guid clickGuid;
    Array<RefPtr<CoreUI::EQuad>> gaugeFrames;
    Array<RefPtr<CoreUI::EQuad>> gaugeFills;
    Array<float2> gaugeCentres;
    Array<float2> gaugeSizes;
    RefPtr<CoreUI::EQuad> toneFrame;
    RefPtr<CoreUI::EQuad> toneFill;
    RefPtr<CoreUI::EQuad> toneIndicator;
    float2 barCentre;
    float2 fillFullSize;
    bool toneRising;
    float progress;
    RefPtr<CoreUI::Window> window;
    RefPtr<MicroClickRelay> clickRelay;
    RefPtr<Game::Entity> relayEntity;
    /// The last click scored, so a click that reaches the game twice counts once.
    RefPtr<Messaging::Message> lastClick;
};

VANTRIS_REGISTER_CLASS(Micro);
