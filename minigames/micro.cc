/*
 * Runs a timing game on the play screen. Start takes the item and click guids from the Items list,
 * builds three progress gauges and the tone bar on the window, and attaches a MicroClickRelay to
 * the click entity. OnLevelLoaded finds the item again and re-attaches the relay. Each OnFrame
 * hides everything while the item entity is invisible; otherwise it starts the tone fill's next
 * rise or fall, and finishes once progress is 100 and the last gauge's fill has no animator.
 * HandleMessage scores each click by the tone fill's height and animates one gauge, while Finish
 * and Reset take the elements off the window and stop listening.
 */
#include "minigames/micro.h"

#include "coreui/uianimator.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/minigamerandom.h"
#include "minigames/shakegamesupport.h"

VANTRIS_IMPLEMENT_CLASS(Micro, "MICR", MiniGame)

namespace {

using Support = ShakeGameSupport;

// The place and size used when a level entity gives no rectangle. With the 4-unit inset on each
// side, the default tone fill is 292 by 22.
const float2 DefaultCentre(800.0f, 200.0f);
const float2 MicroDefaultSize(300.0f, 30.0f);
// Draw order of the tone when its entity gives no rectangle.
constexpr int32_t DefaultToneOrder = 1000;
constexpr float MicroFillInset = 4.0f;
const float2 IndicatorSize(35.0f, 12.0f);

/// A uniform value in [0, 1] from the games' own random numbers.
float UnitRandom() { return float(MiniGameRandom::Next()) / float(MiniGameRandom::Max); }

}  // namespace

// fillFullSize starts as the default bar less the inset, 292 by 22, until BuildTone reads the
// level's rectangle.
Micro::Micro()
    : barCentre(DefaultCentre),
      fillFullSize(MicroDefaultSize.x() - 2 * MicroFillInset, MicroDefaultSize.y() - 2 * MicroFillInset),
      toneRising(true),
      progress(0.0f) {}

// Detaches the relay so the click entity's dispatcher keeps no port that points at this game.
Micro::~Micro() { StopListening(); }

void Micro::LeaveLevel() {
    // The gauges must not stay on another level's screen. The next frame of the game on its
    // level shows them again.
    ShowGauges(false);
    ShowTone(false);
}

void Micro::Close() {
    StopListening();
    MiniGame::Close();
}

void Micro::ListenToClicks() {
    RefPtr<Game::Entity> entity = Support::FindByGuid(clickGuid);
    // Already attached to the same entity, so nothing is done; calling this at every start and
    // level load leaves a single relay.
    if (entity == relayEntity && clickRelay.IsValid()) return;
    StopListening();
    if (!entity.IsValid()) return;
    clickRelay = MicroClickRelay::Create();
    clickRelay->RegisterAcceptedMessages();
    // The relay holds a plain pointer back to the game, which StopListening clears before the
    // relay is let go.
    clickRelay->game = this;
    entity->GetDispatcher()->AttachPort(clickRelay.Cast<Messaging::Port>());
    relayEntity = entity;
}

void Micro::StopListening() {
    if (clickRelay.IsValid()) {
        // Clearing the game pointer first means a click that still reaches the relay is dropped
        // instead of being handed to this game.
        clickRelay->game = nullptr;
        // The port is removed only while the entity still exists; both references are dropped
        // either way.
        if (relayEntity.IsValid()) relayEntity->GetDispatcher()->RemovePort(clickRelay.Cast<Messaging::Port>());
    }
    clickRelay = nullptr;
    relayEntity = nullptr;
}

RefPtr<Game::Entity> Micro::FindRequired(const String& entityName) {
    // A missing entity is only reported, and the invalid reference is still returned to the
    // caller.
    RefPtr<Game::Entity> entity = Support::FindByName(entityName);
    if (!entity.IsValid()) {
        Warning("Micro '%s': no entity \"%s\" on the level; its gauge takes the default place.\n", name.AsCharPtr(),
                entityName.AsCharPtr());
    }
    return entity;
}

void Micro::Start() {
    MiniGame::Start();
    Support::SetTask(true, false, false);
    // Every start begins with a rise.
    toneRising = true;
    // clickGuid ends as the last guid of the list, or keeps its old value when the list is empty;
    // itemEntity ends as the last entity named micro_item.
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        clickGuid = itemGuids[i];
        RefPtr<Game::Entity> entity = Support::FindByGuid(itemGuids[i]);
        if (entity.IsValid() && Support::NameOf(entity.Get()) == "micro_item") itemEntity = entity;
    }
    // The window must be set before the builds below, since AddScreenElement adds nothing without
    // one.
    if (!window.IsValid()) window = Support::ButtonsWindow();
    BuildGauges();
    BuildTone();
    progress = 0.0f;
    // Called after clickGuid is chosen so the relay goes onto that entity.
    ListenToClicks();
    Support::ClearCursorItem();
}

void Micro::BuildGauges() {
    // A game started again while its gauges stand builds them afresh, never a second set.
    ReleaseGauges();
    // Gauges are numbered from 1 in the level's entity names (micro_progress_1 to
    // micro_progress_3) but stored from index 0.
    for (int32_t i = 1; i <= GaugeCount; i++) {
        float2 centre = DefaultCentre;
        float2 size = MicroDefaultSize;
        float4 colour(1.0f, 1.0f, 1.0f, 0.5f);
        float depth = 0.0f;
        RefPtr<Game::Entity> entity = FindRequired(String("micro_progress_") + String::FromInt(i));
        Support::ReadColour(entity.Get(), colour);
        Support::ReadRect(entity.Get(), Attr::Q2DInputSize, centre, size, depth);
        // The depth is truncated to the draw order, and the fill is drawn 10 above its frame.
        const int32_t order = int32_t(depth);
        RefPtr<CoreUI::EQuad> frame = CoreUI::EQuad::Create();
        frame->SetPosition(centre);
        frame->SetSize(size);
        frame->SetColor(float4(colour.x(), colour.y(), colour.z(), 0.5f));
        frame->drawOrder = order;
        frame->dirty = true;
        gaugeFrames.Append(frame);
        RefPtr<CoreUI::EQuad> fill = CoreUI::EQuad::Create();
        // Positions are centres, so the fill starts as a zero-size quad on the gauge's lower edge,
        // from where UpdateGauge grows it.
        fill->SetPosition(float2(centre.x(), centre.y() + size.y() / 2.0f));
        fill->SetSize(float2(0.0f, 0.0f));
        fill->SetColor(float4(colour.x(), colour.y(), colour.z(), 1.0f));
        fill->drawOrder = order + 10;
        fill->dirty = true;
        gaugeFills.Append(fill);
        // Only the fill is put on the window here.
        AddScreenElement(window, fill.Cast<CoreUI::Element>());
        gaugeCentres.Append(centre);
        gaugeSizes.Append(size);
    }
}

void Micro::BuildTone() {
    float2 centre = DefaultCentre;
    float2 size = MicroDefaultSize;
    float4 colour(1.0f, 1.0f, 1.0f, 0.5f);
    int32_t order = DefaultToneOrder;
    // The frame is never drawn (it only carries the tone's rectangle), so it is read anew
    // at every start; the fill and indicator are built again when a Finish or Reset took
    // them off the window.
    float depth = 0.0f;
    RefPtr<Game::Entity> entity = FindRequired("micro_tone");
    Support::ReadColour(entity.Get(), colour);
    // The draw order comes from the entity's depth only when a rectangle was read; otherwise it
    // stays 1000.
    if (Support::ReadRect(entity.Get(), Attr::Q2DInputSize, centre, size, depth)) order = int32_t(depth);
    toneFrame = CoreUI::EQuad::Create();
    toneFrame->SetPosition(centre);
    toneFrame->SetSize(size);
    toneFrame->SetColor(float4(colour.x(), colour.y(), colour.z(), 0.5f));
    toneFrame->drawOrder = order;
    toneFrame->dirty = true;
    // A fill detached by Finish is dropped and built again. One still attached, as when Start runs
    // twice, is kept with its current size and place.
    if (toneFill.IsValid() && !toneFill->IsAttached()) toneFill = nullptr;
    if (!toneFill.IsValid()) {
        toneFill = CoreUI::EQuad::Create();
        // Starts at zero size just past the bar's lower edge, at that edge plus the inset.
        toneFill->SetPosition(float2(centre.x(), centre.y() + size.y() / 2.0f + MicroFillInset));
        toneFill->SetSize(float2(0.0f, 0.0f));
        toneFill->SetColor(float4(colour.x(), colour.y(), colour.z(), 1.0f));
        toneFill->drawOrder = order;
        toneFill->dirty = true;
        AddScreenElement(window, toneFill.Cast<CoreUI::Element>());
    }
    if (toneIndicator.IsValid() && !toneIndicator->IsAttached()) toneIndicator = nullptr;
    if (!toneIndicator.IsValid()) {
        toneIndicator = CoreUI::EQuad::Create();
        // The y is the bar's top edge less the inset, plus 30 % (1 − ClickThreshold) of the inner
        // height; with the default rectangle that is 200 − 15 − 4 + 0.3 × 22 = 187.6.
        toneIndicator->SetPosition(
            float2(centre.x(), centre.y() - size.y() / 2.0f - MicroFillInset + (1.0f - ClickThreshold) * (size.y() - 2 * MicroFillInset)));
        toneIndicator->SetSize(IndicatorSize);
        toneIndicator->SetColor(float4(0.0f, 0.0f, 1.0f, 1.0f));
        AddScreenElement(window, toneIndicator.Cast<CoreUI::Element>());
    }
    // AnimateTone moves the fill between these values, and HandleMessage measures a click against
    // fillFullSize's height.
    barCentre = centre;
    fillFullSize = float2(size.x() - 2 * MicroFillInset, size.y() - 2 * MicroFillInset);
}

void Micro::ShowGauges(bool visible) {
    for (int32_t i = 0; i < gaugeFills.Size(); i++) gaugeFills[i]->SetVisible(visible);
    for (int32_t i = 0; i < gaugeFrames.Size(); i++) gaugeFrames[i]->SetVisible(visible);
}

void Micro::ShowTone(bool visible) {
    // Each tone element is checked because none exists before the first Start.
    if (toneFill.IsValid()) toneFill->SetVisible(visible);
    if (toneFrame.IsValid()) toneFrame->SetVisible(visible);
    if (toneIndicator.IsValid()) toneIndicator->SetVisible(visible);
}

void Micro::OnFrame() {
    // While the item entity is not visible, no tone movement starts and the game cannot finish.
    if (!Support::IsVisible(itemEntity.Get())) {
        ShowGauges(false);
        ShowTone(false);
        return;
    }
    ShowGauges(true);
    ShowTone(true);
    AnimateTone();
    // Progress can equal 100 exactly because HandleMessage clamps it: three good clicks give 34,
    // 68, then 102 clamped to 100.
    if (progress == 100.0f && gaugeFills.Size() > 0 && !gaugeFills[gaugeFills.Size() - 1]->animator.IsValid()) Finish();
}

void Micro::AnimateTone() {
    // A movement is running while the fill has an animator, so a new one starts only after that
    // one is gone.
    if (!toneFill.IsValid() || toneFill->animator.IsValid()) return;
    // Each movement draws its own random share, a rise as well as a fall.
    const float r = UnitRandom();
    const float2 position = toneFill->GetPosition();
    RefPtr<CoreUI::UIAnimator> move = CoreUI::UIAnimator::Create();
    if (toneRising) {
        // Rises get quicker with progress. At 0 the time is 0.7 to 1.2, and at 68 it is 0.428 to
        // 0.928. The fill grows from zero to full height while its centre moves to the bar's
        // centre.
        const float t = 0.7f - 0.4f * progress / 100.0f + 0.5f * r;
        move->SetMove(position.x(), position.y(), barCentre.x(), barCentre.y(), t);
        move->SetSize(fillFullSize.x(), 0.0f, fillFullSize.x(), fillFullSize.y(), t);
        toneRising = false;
    } else {
        // A fall shrinks the fill from its current height to zero while its centre moves to the
        // bar's lower edge. At progress 0 it takes 0.5 to 1.0.
        const float t = 0.5f - 0.4f * progress / 100.0f + 0.5f * r;
        const float height = toneFill->GetSize().y();
        move->SetMove(position.x(), position.y(), barCentre.x(), barCentre.y() + fillFullSize.y() / 2.0f, t);
        move->SetSize(fillFullSize.x(), height, fillFullSize.x(), 0.0f, t);
        toneRising = true;
    }
    // While this animator stays set, AnimateTone starts nothing new.
    toneFill->animator = move;
}

void Micro::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // A skip ends the game at once, whatever the progress.
    if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
        return;
    }
    if (!msg->CheckId(Q2DInputFeature::Clicked::Id)) return;
    // Only clicks on the chosen click entity count, and with no valid clickGuid none do.
    if (static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid != clickGuid || !clickGuid.IsValid()) return;
    // The same message can arrive both through the relay and through the manager; comparing the
    // message object makes it score once.
    if (msg == lastClick) return;
    lastClick = msg;
    const float old = progress;
    const float height = toneFill.IsValid() ? toneFill->GetSize().y() : 0.0f;
    // A good click needs the fill at 70 % of its full height. With a fill 22 high, 15.4 or more
    // adds 34 and anything less takes 34 away.
    progress += height >= ClickThreshold * fillFullSize.y() ? ProgressStep : -ProgressStep;
    if (progress < 0.0f) progress = 0.0f;
    if (progress > 100.0f) progress = 100.0f;
    int32_t index;
    bool empty;
    // On a rise, the gauge just reached is filled: 34 gives index 0 and 68 gives index 1. On a
    // fall, the gauge just left is emptied: 68 to 34 empties index 1, and a miss at 0 stays at 0,
    // plays the other effect and empties index 0 again.
    if (progress > old) {
        Support::PlayEffect("all_s30");
        index = int32_t(progress / ProgressStep - 1.0f);
        empty = false;
    } else {
        Support::PlayEffect("all_s31");
        index = int32_t(progress / ProgressStep);
        empty = true;
    }
    // 100 / 34 − 1 truncates to 1, so the winning click is sent to the third gauge directly.
    if (progress == 100.0f) index = GaugeCount - 1;
    UpdateGauge(index, empty);
}

void Micro::UpdateGauge(int32_t index, bool empty) {
    // Indices out of range do nothing, as does any call before BuildGauges.
    if (index < 0 || index >= gaugeFills.Size()) return;
    const float p = empty ? 0.0f : progress;
    const float2 c = gaugeCentres[index];
    const float2 s = gaugeSizes[index];
    // The fill height is the overall progress as a percentage of the gauge's height, held against
    // the gauge's lower edge. For centre y 200, height 30 and progress 34, the target is y 209.9
    // and height 10.2, spanning 204.8 to 215. An empty gauge goes to zero size on that edge.
    const float2 p1(c.x(), c.y() + (1.0f - p / 100.0f) * s.y() / 2.0f);
    const float2 s1(s.x(), s.y() * p / 100.0f);
    const RefPtr<CoreUI::EQuad>& fill = gaugeFills[index];
    const float2 p0 = fill->GetPosition();
    const float2 s0 = fill->GetSize();
    RefPtr<CoreUI::UIAnimator> grow = CoreUI::UIAnimator::Create();
    // Animates from where the fill is now, so a new target given mid-growth starts from the
    // current size.
    grow->SetMove(p0.x(), p0.y(), p1.x(), p1.y(), GaugeAnimation);
    grow->SetSize(s0.x(), s0.y(), s1.x(), s1.y(), GaugeAnimation);
    fill->animator = grow;
}

// The same lookup as in Start, but without changing clickGuid.
void Micro::FindMicroItem() {
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        RefPtr<Game::Entity> entity = Support::FindByGuid(itemGuids[i]);
        if (entity.IsValid() && Support::NameOf(entity.Get()) == "micro_item") itemEntity = entity;
    }
}

void Micro::OnLevelLoaded() {
    Support::SetTask(true, false, false);
    // Read-and-clear: true only for the first level load after construction or Reset, before any
    // Start. The flag is then passed to SetSkip.
    const bool pending = TakeStartPending();
    FindMicroItem();
    // Moves the relay to this level's click entity when that entity differs.
    ListenToClicks();
    Support::SetSkip(true, false, pending);
}

void Micro::ReleaseGauges() {
    for (int32_t i = 0; i < gaugeFills.Size(); i++) {
        Support::RemoveFromParent(gaugeFills[i].Cast<CoreUI::Element>());
        if (i < gaugeFrames.Size()) Support::RemoveFromParent(gaugeFrames[i].Cast<CoreUI::Element>());
    }
    // The four arrays are emptied together, which keeps index i the same gauge in each.
    gaugeFills.Clear();
    gaugeFrames.Clear();
    gaugeCentres.Clear();
    gaugeSizes.Clear();
}

void Micro::Reset() {
    MiniGame::Reset();
    StopListening();
    ReleaseGauges();
    // The tone references stay set; only their place on the window is taken away.
    Support::RemoveFromParent(toneFill.Cast<CoreUI::Element>());
    Support::RemoveFromParent(toneFrame.Cast<CoreUI::Element>());
    Support::RemoveFromParent(toneIndicator.Cast<CoreUI::Element>());
}

void Micro::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    // Entries are appended, so a second load adds to the list instead of replacing it.
    const Array<Guid> guids = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < guids.Size(); i++) {
        // ParseGuidList turns a piece that is not a GUID into the nil GUID, which this test
        // catches.
        if (!guids[i].IsValid()) {
            Warning("Micro '%s': an entry of its Items is not a GUID; skipped.\n", name.AsCharPtr());
            continue;
        }
        itemGuids.Append(guids[i]);
    }
}

void Micro::Finish() {
    ShowGauges(false);
    ShowTone(false);
    ReleaseGauges();
    // Taken off the window without being unregistered; a new start builds them again.
    for (const RefPtr<CoreUI::EQuad>& element : {toneFill, toneIndicator}) {
        if (!element.IsValid() || !element->IsAttached()) continue;
        RefPtr<CoreUI::Element> parent = element->GetParent();
        if (parent.IsValid()) parent->DetachChild(element.Cast<CoreUI::Element>());
    }
    // The item entity is hidden and the reference dropped.
    if (itemEntity.IsValid()) {
        Support::SetVisibility(itemEntity.Get(), false);
        itemEntity = nullptr;
    }
    StopListening();
    // The base Finish sends the finished message and marks the game for saving before the task
    // flags are set.
    MiniGame::Finish();
    Support::SetTask(true, true, false);
}
