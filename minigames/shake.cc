/*
 * Runs the shake game: the item picture follows the mouse while a progress bar and goal caption
 * sit on an interface window. OnFrame adds up how far the mouse travels on frames that begin over
 * the target rectangle. Every StepPeriod of game time, Step turns that distance into a rise or
 * fall of progress, animates the fill and fades the target in. Start or OnLevelLoaded must run
 * first to find the entities, and Start also builds the bar. Finish and Reset take the bar off the
 * window, and BuildBar rebuilds whatever was taken off.
 */
#include "minigames/shake.h"

#include <cmath>

#include "coreui/uianimator.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "minigames/shakegamesupport.h"

VANTRIS_IMPLEMENT_CLASS(Shake, "SHAK", MiniGame)

namespace {

using Support = ShakeGameSupport;

// Defaults for the bar and caption rectangles, kept when the "shake_progress" or "shake_goal"
// entity is missing, because ReadRect then leaves its outputs untouched.
const float2 ShakeBarCentre(800.0f, 200.0f);
const float2 ShakeBarSize(300.0f, 30.0f);
const float2 ShakeGoalCentre(200.0f, 200.0f);
const float2 ShakeGoalSize(200.0f, 200.0f);
// The fill sits this many pixels inside the frame on each side, so the default 300 x 30 bar gives
// a full fill of 292 x 22.
constexpr float ShakeFillInset = 4.0f;
constexpr int32_t GoalAlignment = 10;

}  // namespace

Shake::Shake()
    : lastMousePos(0.0f, 0.0f),
      shakeDistance(0.0f),
      stepTimer(0.0f),
      barCentre(ShakeBarCentre),
      fillFullSize(ShakeBarSize.x() - 2 * ShakeFillInset, ShakeBarSize.y() - 2 * ShakeFillInset),
      progress(0.0f),
      targetWarned(false) {}

Shake::~Shake() = default;

void Shake::LeaveLevel() {
    // Only the text entity is hidden here; the item reference is dropped, so OnFrame hides the bar
    // until a level load finds the item again.
    if (textEntity.IsValid()) Support::SetVisibility(textEntity.Get(), false);
    itemEntity = nullptr;
    // The game waits for the next level load now: its bar must not stay on the play screen
    // of another level, nor the system cursor hidden there.
    if (state == Running) {
        ShowBar(false);
        Support::SetCursor(true);
    }
}

void Shake::Start() {
    MiniGame::Start();
    Support::SetTask(true, false, false);
    Support::SetHint(true, false);
    FindSceneEntities();
    Support::ExcludeFromInput(itemEntity);
    Support::SetInfo(false);
    // A window given through SetWindow is kept, and Reset clears this field so the next Start
    // looks up the buttons window again.
    if (!window.IsValid()) window = Support::ButtonsWindow();
    BuildBar();
    stepTimer = 0.0f;
    progress = 0.0f;
    // Clearing this lets a restarted game report a missing target once more.
    targetWarned = false;
    Support::ClearCursorItem();
    Support::SetCursor(false);
}

void Shake::BuildBar() {
    float2 centre = ShakeBarCentre;
    float2 size = ShakeBarSize;
    float4 colour(1.0f, 1.0f, 1.0f, 0.5f);
    // Elements that a Finish or Reset took off the window are built anew, so a game
    // started again shows its bar where its entities put it.
    if (progressFrame.IsValid() && !progressFrame->IsAttached()) progressFrame = nullptr;
    if (progressFill.IsValid() && !progressFill->IsAttached()) progressFill = nullptr;
    if (goalText.IsValid() && !goalText->IsAttached()) goalText = nullptr;
    if (!progressFrame.IsValid()) {
        RefPtr<Game::Entity> bar = Support::FindByName("shake_progress");
        Support::ReadColour(bar.Get(), colour);
        float depth = 0.0f;
        // ReadRect treats the entity's position as the top-left corner and returns the centre,
        // which is what SetPosition receives here.
        Support::ReadRect(bar.Get(), Attr::Q2DInputSize, centre, size, depth);
        progressFrame = CoreUI::EQuad::Create();
        progressFrame->SetPosition(centre);
        progressFrame->SetSize(size);
        progressFrame->SetColor(float4(colour.x(), colour.y(), colour.z(), 0.5f));
        AddScreenElement(window, progressFrame.Cast<CoreUI::Element>());
    }
    // When the frame survived, centre and size are still the default constants, so Step then
    // scales the fill against the default bar.
    barCentre = centre;
    fillFullSize = float2(size.x() - 2 * ShakeFillInset, size.y() - 2 * ShakeFillInset);
    if (!progressFill.IsValid()) {
        progressFill = CoreUI::EQuad::Create();
        // The zero-size fill starts at the frame's inner left edge; Step then moves it to the
        // centre of its new width, so the left edge stays fixed.
        progressFill->SetPosition(float2(centre.x() - size.x() / 2.0f + ShakeFillInset, centre.y()));
        progressFill->SetSize(float2(0.0f, 0.0f));
        progressFill->SetColor(float4(colour.x(), colour.y(), colour.z(), 1.0f));
        AddScreenElement(window, progressFill.Cast<CoreUI::Element>());
    }
    if (!goalText.IsValid()) {
        float2 goalCentre = ShakeGoalCentre;
        float2 goalSize = ShakeGoalSize;
        float depth = 0.0f;
        Support::ReadRect(Support::FindByName("shake_goal").Get(), Attr::Q2DInputSize, goalCentre, goalSize, depth);
        goalText = CoreUI::Text::Create();
        goalText->SetPosition(goalCentre);
        goalText->SetSize(goalSize);
        goalText->SetFontName("default");
        goalText->SetText(Support::Text(normalNameId));
        goalText->SetAlign(GoalAlignment);
        goalText->SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
        goalText->dirty = true;
        AddScreenElement(window, goalText.Cast<CoreUI::Element>());
    }
}

void Shake::FindSceneEntities() {
    for (int32_t i = 0; i < itemGuids.Size(); i++) {
        RefPtr<Game::Entity> entity = Support::FindByGuid(itemGuids[i]);
        if (!entity.IsValid()) continue;
        const String entityName = Support::NameOf(entity.Get());
        if (entityName == "shake_item") {
            Support::SetVisibility(entity.Get(), true);
            itemEntity = entity;
        } else if (entityName == "shake_target" || entityName == "shake_text") {
            Support::SetVisibility(entity.Get(), true);
            (entityName == "shake_target" ? targetEntity : textEntity) = entity;
            Support::SetColour(entity.Get(), float4(1.0f, 1.0f, 1.0f, 0.0f));
        }
    }
}

void Shake::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) Finish();
}

void Shake::ShowBar(bool visible) {
    if (progressFill.IsValid()) progressFill->SetVisible(visible);
    if (progressFrame.IsValid()) progressFrame->SetVisible(visible);
    if (goalText.IsValid()) goalText->SetVisible(visible);
}

void Shake::OnFrame() {
    // A missing item entity also lands here, since IsVisible is false for null, so the game does
    // nothing until an item is found and shown.
    if (!Support::IsVisible(itemEntity.Get())) {
        ShowBar(false);
        return;
    }
    ShowBar(true);
    const float2 mouse = Support::MousePosition();
    Support::FollowMouse(itemEntity.Get(), mouse, false);
    // A zero last position counts as unset, so the first frame only records the mouse. A real
    // position of (0, 0), or a missing input server, also skips the frame.
    if (lastMousePos.x() == 0.0f && lastMousePos.y() == 0.0f) {
        lastMousePos = mouse;
        return;
    }
    if (!targetEntity.IsValid() && !targetWarned) {
        Warning("Shake '%s': no entity \"shake_target\" among its items; shaking counts nowhere.\n", name.AsCharPtr());
        targetWarned = true;
    }
    bool overTarget = false;
    if (targetEntity.IsValid()) {
        const float4 at = targetEntity->GetMatrix44(Attr::Transform).get_position();
        const float4 size =
            targetEntity->HasAttr(Attr::NormalSize) ? targetEntity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
        // The test uses the previous mouse position, so a movement counts when it starts inside
        // the target. Without NormalSize the rectangle has zero size and only its exact corner
        // matches.
        overTarget = at.x() <= lastMousePos.x() && lastMousePos.x() <= at.x() + size.x() && at.y() <= lastMousePos.y() &&
                     lastMousePos.y() <= at.y() + size.y();
    }
    if (overTarget) {
        const float dx = mouse.x() - lastMousePos.x();
        const float dy = mouse.y() - lastMousePos.y();
        shakeDistance += std::sqrt(dx * dx + dy * dy);
    } else {
        // Leaving the target throws away the distance gathered so far in this step.
        shakeDistance = 0.0f;
    }
    stepTimer += Support::FrameTime();
    // Paused game time gives a frame time of 0, so no steps run. Step resets the timer to 0,
    // dropping any time beyond the period.
    if (stepTimer > StepPeriod) Step();
    // The exact comparison works because Step clamps progress to exactly 100. Waiting for the
    // fill's animator to be gone lets the last growth play before Finish.
    if (progress == 100.0f && progressFill.IsValid() && !progressFill->animator.IsValid()) {
        lastMousePos = mouse;
        Finish();
        return;
    }
    lastMousePos = mouse;
}

void Shake::Step() {
    stepTimer = 0.0f;
    const float old = progress;
    // For example, 85 pixels of shaking raises 40 to 44, while 60 pixels lowers 40 to 35; clamping
    // keeps progress within 0 to 100.
    progress += shakeDistance > ShakeThreshold ? StepUp : -StepDown;
    if (progress > 100.0f) progress = 100.0f;
    if (progress < 0.0f) progress = 0.0f;
    // At 0 or 100 the clamped value can equal the old one, and then no new animation replaces the
    // running one.
    if (progress != old && progressFill.IsValid()) {
        const float2 p0 = progressFill->GetPosition();
        const float2 s0 = progressFill->GetSize();
        const float share = progress / 100.0f;
        // With the default bar at progress 4, the share is 0.04, x = 800 - 146 * 0.96 = 659.84 and
        // the width is 11.68, which keeps the left edge at 654.
        const float2 p1(barCentre.x() - (fillFullSize.x() / 2.0f) * (1.0f - share), barCentre.y());
        const float2 s1(fillFullSize.x() * share, fillFullSize.y());
        RefPtr<CoreUI::UIAnimator> grow = CoreUI::UIAnimator::Create();
        grow->SetMove(p0.x(), p0.y(), p1.x(), p1.y(), BarAnimation);
        grow->SetSize(s0.x(), s0.y(), s1.x(), s1.y(), BarAnimation);
        progressFill->animator = grow;
        // The target's alpha follows the share, so it is fully opaque at 100. A null target is
        // ignored by SendTo.
        Support::SetColour(targetEntity.Get(), float4(1.0f, 1.0f, 1.0f, share));
    }
    shakeDistance = 0.0f;
}

void Shake::OnLevelLoaded() {
    Support::SetTask(true, false, false);
    Support::SetHint(true, false);
    Support::SetCursor(false);
    // The pending flag is taken before the skip button is set up and is passed to it as
    // skipPending.
    const bool pending = TakeStartPending();
    FindSceneEntities();
    Support::ExcludeFromInput(itemEntity);
    Support::SetSkip(true, true, pending);
}

void Shake::Reset() {
    MiniGame::Reset();
    // Without a window nothing was built by Start, so there is nothing to remove.
    if (window.IsValid()) {
        Support::RemoveFromParent(progressFrame.Cast<CoreUI::Element>());
        Support::RemoveFromParent(progressFill.Cast<CoreUI::Element>());
        Support::RemoveFromParent(goalText.Cast<CoreUI::Element>());
        window = nullptr;
    }
}

void Shake::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    MiniGame::LoadFromDb(reader);
    const Array<Guid> guids = ParseGuidList(reader->GetString(Attr::Items));
    for (int32_t i = 0; i < guids.Size(); i++) {
        // Invalid entries are dropped so that FindSceneEntities only looks up real ids.
        if (!guids[i].IsValid()) {
            Warning("Shake '%s': an entry of its Items is not a GUID; skipped.\n", name.AsCharPtr());
            continue;
        }
        itemGuids.Append(guids[i]);
    }
}

void Shake::Finish() {
    ShowBar(false);
    Support::RemoveFromParent(progressFrame.Cast<CoreUI::Element>());
    Support::RemoveFromParent(progressFill.Cast<CoreUI::Element>());
    Support::RemoveFromParent(goalText.Cast<CoreUI::Element>());
    // The target is restored to full opacity whether the game was won or skipped.
    if (targetEntity.IsValid()) Support::SetColour(targetEntity.Get(), float4(1.0f, 1.0f, 1.0f, 1.0f));
    if (itemEntity.IsValid()) Support::SetVisibility(itemEntity.Get(), false);
    progressFill = nullptr;
    progressFrame = nullptr;
    itemEntity = nullptr;
    textEntity = nullptr;
    // The base Finish runs after the elements and entities are released, and the interface and
    // cursor are restored after it.
    MiniGame::Finish();
    Support::SetTask(true, true, false);
    Support::SetHint(true, true);
    Support::SetCursor(true);
}
