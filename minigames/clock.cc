/*
 * Runs the clock-face puzzle as a MiniGame: twelve number entities are shuffled onto the twelve
 * hour marks, and the player swaps pairs by clicking while the minute hand, then the hour hand,
 * points at them. Start checks the scene, finds the hands, reads the hour-mark anchors, then
 * shuffles the numbers and sends them moving. HandleMessage turns clicks into PickFirst and
 * PickSecond. OnFrame advances a shared tick timer, restarts finished turns and, once an
 * exchange's move time has passed, tests for the win. State lives in placement (number index to
 * hour position), pickedIndex and targetIndex (-1 when unset) and swapTime (0 when no exchange
 * waits).
 */
#include "minigames/clock.h"

#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "foundation/util/localguid.h"
#include "game/entitymanager.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/stopeffect.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/minigamerandom.h"
#include "script/partnerref.h"

VANTRIS_IMPLEMENT_CLASS(Clock, "CLOC", MiniGame)

namespace {

/// A hand's turn with no number standing right, and what each right number takes off it.
constexpr float SlowestTurn = 6.0f;
// With all twelve numbers right, a turn takes 6.0 - 12 × 0.2 = 3.6 seconds.
constexpr float TurnStep = 0.2f;
/// Game seconds between two ticks of the turning hands.
constexpr float TickInterval = 4.0f;
/// Where a number stands on an hour mark: the mark's top-left corner plus this.
constexpr float AnchorX = 25.0f;
// A glow mark at (100, 50) gives the anchor (125, 60).
constexpr float AnchorY = 10.0f;
/// A rotation's elapsed time beyond any turn: the graphics property ends it where it is.
constexpr float StoppedElapsed = 10.0f;

/// The hands' sounds go to the sound manager on every pick, tick and turn.
Script::PartnerRef& SoundManager() {
    // Built on first use and shared by every Clock object.
    static Script::PartnerRef partner("SoundManager");
    return partner;
}

// Numbered("glow_", 7) gives "glow_7".
String Numbered(const char* prefix, int32_t n) {
    String text(prefix);
    text.AppendInt(n);
    return text;
}

}  // namespace

// -1 in pickedIndex and targetIndex means nothing is picked, and 0 in swapTime means no exchange
// is waiting.
Clock::Clock()
    : hourPivot(53.0f, 227.0f, 0.0f, 1.0f),
      minutePivot(25.0f, 240.0f, 0.0f, 1.0f),
      pickedIndex(-1),
      targetIndex(-1),
      swapTime(0.0) {}

Clock::~Clock() = default;

float& Clock::TickTimer() {
    // One timer serves every Clock object, and each OnFrame call adds its frame time to it.
    static float tickTimer = 4.5f;
    return tickTimer;
}

double Clock::Now() {
    const GameTimeSource* time = GameTimeSource::Instance();
    // Without a time source, time reads as 0, which ExchangeNumbers guards against.
    return time != nullptr ? time->GetTime() : 0.0;
}

void Clock::PlaySound(const char* sound) {
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = sound;
    effect->loop = false;
    SoundManager().Send(effect.Cast<Messaging::Message>());
}

RefPtr<Game::Entity> Clock::EntityNamed(const String& entityName) const {
    // Without an entity manager the answer is a null entity, which every caller treats as missing.
    if (!EntityManager::HasInstance()) return RefPtr<Game::Entity>();
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, entityName));
}

// --- the operations the manager drives ------------------------------------------------------

void Clock::Start() {
    // The scene is checked before MiniGame::Start, so an incomplete scene leaves the game
    // unstarted.
    if (!IsSceneComplete()) {
        Warning("Clock '%s' (%s): its scene is incomplete in level '%s'; the game is not started.\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr(), gameLevel.AsCharPtr());
        return;
    }
    MiniGame::Start();
    FindHands();
    if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->ClearCursorItem();
    // Only the minute hand turns at first; the hour hand waits for the first pick.
    StartMinuteHand();
    ReadAnchors();
    for (int32_t n = 1; n <= NumHours; n++) {
        SetVisibleByName(Numbered("number_", n), true);
        SetVisibleByName(Numbered("glow_", n), false);
    }
    // Shuffle keeps an existing placement; otherwise it draws one and calls PlaceNumbers, which
    // needs the anchors read just above.
    Shuffle();
    // Without the click area, equadGuid stays invalid and HandleMessage ignores every click.
    FindClickArea();
}

void Clock::LeaveLevel() { StopHands(); }

void Clock::Reset() {
    StopHands();
    // Emptying placement lets the next Start shuffle again; with anchors empty, PlaceNumbers moves
    // nothing.
    placement.Clear();
    anchors.Clear();
    MiniGame::Reset();
}

void Clock::OnLevelLoaded() {
    // Both hands are null before Start and after StopHands; their old rotations are dropped, the
    // hands are found again, and the numbers go back to their kept places.
    if (!hourHand.IsValid() && !minuteHand.IsValid()) {
        if (!IsSceneComplete()) return;  // reported; nothing to turn
        minuteRotation = nullptr;
        hourRotation = nullptr;
        FindHands();
        PlaceNumbers();
    }
    // This restarts the minute turn even when the hands were already there; RotateHand stops the
    // previous rotation first.
    StartMinuteHand();
}

void Clock::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
        Finish();
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        const Guid& clicked = static_cast<const Q2DInputFeature::Clicked*>(msg.Get())->guid;
        // Only a click on the entity found as "equad" counts.
        if (!equadGuid.IsValid() || clicked != equadGuid) return;
        // While the two numbers of an exchange move no hand turns: a click then has nothing
        // to pick.
        if (swapTime != 0.0) return;
        if (pickedIndex == -1) {
            PickFirst();
            // The hour hand starts only when the first click actually picked a number.
            if (pickedIndex != -1) StartHourHand();
        } else if (targetIndex == -1) {
            PickSecond();
        }
    }
}

// The frame is split so that its common path (no tick, no exchange, a hand turning on)
// calls nothing or ends in a tail call, and needs no stack frame of its own.
void Clock::OnFrame() {
    float& tick = TickTimer();
    const GameTimeSource* time = GameTimeSource::Instance();
    tick += time != nullptr ? float(time->GetFrameTime()) : 0.0f;
    // With the timer starting at 4.5, the first frame already ticks; after that a tick comes every
    // 4.0 seconds of frame time.
    if (tick >= TickInterval) {
        TickThenFollowHands();
        return;
    }
    FollowHands();
}

void Clock::TickThenFollowHands() {
    // The timer is set to 0 rather than reduced, so frame time beyond 4.0 is dropped.
    TickTimer() = 0.0f;
    PlaySound("mg3_arrow_move");
    FollowHands();
}

inline void Clock::FollowHands() {
    // While an exchange waits, no hand is restarted.
    if (swapTime != 0.0) {
        FollowExchange();
    } else if (pickedIndex == -1) {
        // A turn counts as finished only when elapsed equals time exactly; the new relative turn
        // continues from where the hand stands, with a time from HandTurnTime.
        if (minuteRotation.IsValid() && minuteRotation->elapsed == minuteRotation->time) StartMinuteHand();
    } else if (targetIndex == -1) {
        // The hour hand keeps turning until the second pick.
        if (hourRotation.IsValid() && hourRotation->elapsed == hourRotation->time) StartHourHand();
    }
}

void Clock::FollowExchange() {
    // With swapTime at 10.0, the test runs on the first frame after 10.2.
    if (Now() - swapTime <= double(MoveTime)) return;
    if (IsSolved()) {
        Skip();  // the game's only win
        return;
    }
    // The hour hand was stopped in PickSecond, so play returns to picking a first number with the
    // minute hand.
    StartMinuteHand();
    swapTime = 0.0;
    HideGlows();
}

// --- the scene ------------------------------------------------------------------------------

bool Clock::IsSceneComplete() const {
    // The scene needs 26 entities: two hands, twelve glows and twelve numbers.
    Array<String> needed;
    needed.Append("arrow_hour");
    needed.Append("arrow_minute");
    for (int32_t n = 1; n <= NumHours; n++) {
        needed.Append(Numbered("glow_", n));
        needed.Append(Numbered("number_", n));
    }
    bool complete = true;
    // The check does not stop at the first gap, so every missing entity is reported.
    for (int32_t i = 0; i < needed.Size(); i++) {
        if (EntityNamed(needed[i]).IsValid()) continue;
        Warning("Clock '%s' (%s): no entity '%s' in the level.\n", name.AsCharPtr(), guid.AsString().AsCharPtr(),
                needed[i].AsCharPtr());
        complete = false;
    }
    return complete;
}

void Clock::FindHands() {
    hourHand = EntityNamed("arrow_hour");
    minuteHand = EntityNamed("arrow_minute");
}

void Clock::ReadAnchors() {
    anchors.Clear();
    for (int32_t p = 1; p <= NumHours; p++) {
        RefPtr<Game::Entity> glow = EntityNamed(Numbered("glow_", p));
        // A missing glow counts as standing at the origin, which gives the anchor (25, 10).
        const float4 at = glow.IsValid() ? glow->GetMatrix44(Attr::Transform).get_position() : float4(0, 0, 0, 1);
        // anchors[p - 1] is the place for hour p.
        anchors.Append(float2(at.x() + AnchorX, at.y() + AnchorY));
    }
}

void Clock::FindClickArea() {
    if (RefPtr<Game::Entity> area = EntityNamed("equad")) {
        equadGuid = area->GetGuid(Attr::Guid);
    } else {
        Warning("Clock '%s' (%s): no click area 'equad' in the level; no click reaches the puzzle.\n", name.AsCharPtr(),
                guid.AsString().AsCharPtr());
    }
}

void Clock::Shuffle() {
    if (placement.Size() != 0) return;
    Array<int32_t> pool;
    for (int32_t n = 1; n <= NumHours; n++) pool.Append(n);
    for (int32_t i = 0; i < NumHours; i++) {
        int32_t at = -1;
        // Values are drawn until one is still in the pool; a draw with r equal to Max gives 13,
        // which is never in the pool, so it is drawn again.
        while (at == -1) {
            const float r = float(MiniGameRandom::Next());
            const int32_t v = 1 + int32_t(r / float(MiniGameRandom::Max) * float(NumHours));
            at = pool.FindIndex(v);
        }
        // placement[i] is the hour position of number i + 1.
        placement.Append(pool[at]);
        pool.EraseIndex(at);
    }
    PlaceNumbers();
}

void Clock::PlaceNumbers() {
    for (int32_t i = 0; i < placement.Size(); i++) {
        const int32_t position = placement[i];
        // The bounds test lets an empty anchor list move nothing.
        if (position >= 1 && position <= anchors.Size()) MoveNumber(i + 1, anchors[position - 1]);
    }
}

void Clock::MoveNumber(int32_t number, const float2& point) {
    RefPtr<Game::Entity> entity = EntityNamed(Numbered("number_", number));
    if (!entity.IsValid()) return;
    const float4 at = entity->GetMatrix44(Attr::Transform).get_position();
    RefPtr<Q2DGraphicsFeature::SetPosition> move = Q2DGraphicsFeature::SetPosition::Create();
    // Each move gets a fresh animation id.
    move->animationId = LocalGuid::Next();
    move->start = float2(at.x(), at.y());
    move->end = point;
    // FollowExchange waits on this same time before it tests for the win.
    move->time = MoveTime;
    move->elapsed = 0.0f;
    move->isCurve = false;
    entity->GetDispatcher()->HandleMessage(move.Cast<Messaging::Message>());
}

void Clock::SetVisibleByName(const String& entityName, bool visible) {
    RefPtr<Game::Entity> entity = EntityNamed(entityName);
    if (!entity.IsValid()) return;
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->faded = false;
    msg->visible = visible;
    msg->guid = entity->GetGuid(Attr::Guid);
    msg->extra = 0;
    entity->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

void Clock::HideGlows() {
    for (int32_t p = 1; p <= NumHours; p++) SetVisibleByName(Numbered("glow_", p), false);
}

// --- the hands ------------------------------------------------------------------------------

float Clock::HandTurnTime() const {
    // With three numbers right, a turn takes 6.0 - 0.6 = 5.4 seconds.
    float turn = SlowestTurn;
    for (int32_t i = 0; i < placement.Size(); i++) {
        if (placement[i] == i + 1) turn -= TurnStep;
    }
    return turn;
}

bool Clock::IsSolved() const {
    // An empty placement never counts as solved, so a reset clock cannot win.
    if (placement.Size() == 0) return false;
    for (int32_t i = 0; i < placement.Size(); i++) {
        if (placement[i] != i + 1) return false;
    }
    return true;
}

RefPtr<Q2DGraphicsFeature::Rotate> Clock::RotateHand(const RefPtr<Q2DGraphicsFeature::Rotate>& previous,
                                                     const float4& pivot, const RefPtr<Game::Entity>& hand) {
    StopHand(hand, previous);
    if (!hand.IsValid()) return RefPtr<Q2DGraphicsFeature::Rotate>();
    RefPtr<Q2DGraphicsFeature::Rotate> rotation = Q2DGraphicsFeature::Rotate::Create();
    // A full circle over the turn time, counted from the hand's current angle.
    rotation->angle = 360.0f;
    rotation->time = HandTurnTime();
    rotation->elapsed = 0.0f;
    rotation->animationId = LocalGuid::Next();  // compared in memory only, never saved
    rotation->pivot = float4(pivot.x(), pivot.y(), pivot.z(), 1.0f);
    rotation->usePivot = true;
    rotation->relative = true;  // on from where the hand stands
    hand->GetDispatcher()->HandleMessage(rotation.Cast<Messaging::Message>());
    return rotation;
}

void Clock::StartMinuteHand() { minuteRotation = RotateHand(minuteRotation, minutePivot, minuteHand); }

void Clock::StartHourHand() { hourRotation = RotateHand(hourRotation, hourPivot, hourHand); }

void Clock::StopHand(const RefPtr<Game::Entity>& hand, const RefPtr<Q2DGraphicsFeature::Rotate>& rotation) {
    // A stop effect goes to the sound manager on every call, even when there is no rotation to
    // stop.
    SoundManager().Send(RefPtr<Messaging::Message>(Q2DGameFeature::StopEffect::Create()));
    if (!rotation.IsValid() || !hand.IsValid()) return;
    // The same Rotate object is sent again with elapsed at 10, which is beyond any turn time (at
    // most 6.0).
    rotation->elapsed = StoppedElapsed;
    hand->GetDispatcher()->HandleMessage(rotation.Cast<Messaging::Message>());
}

void Clock::StopHands() {
    // The pick state is cleared before both hands stop.
    pickedIndex = -1;
    targetIndex = -1;
    swapTime = 0.0;
    HideGlows();
    StopHand(hourHand, hourRotation);
    StopHand(minuteHand, minuteRotation);
    // With both hands null, OnLevelLoaded knows to find them again.
    hourHand = nullptr;
    minuteHand = nullptr;
}

int32_t Clock::HandPosition(const Q2DGraphicsFeature::Rotate& rotation) {
    // With angle 360, time 6, elapsed 1.5 and startAngle 0, turned is 90 and a is 90, giving 90 /
    // 30 = 3, so position 3.
    const float turned = rotation.time > 0.0f ? rotation.angle * rotation.elapsed / rotation.time : 0.0f;
    int32_t a = int32_t(turned + rotation.startAngle);
    // 360 itself is kept, so 360 / 30 gives 12.
    if (a > 360) a %= 360;
    // For example, -30 becomes -30 + 360 = 330, which is position 11.
    if (a < 0) a = a % 360 + 360;
    // a = 46 gives 1, plus 1 because 16 ≥ 16, so position 2; from 0 to 15 degrees the result is 0,
    // which becomes 12.
    int32_t position = a / 30 + (a % 30 >= 16 ? 1 : 0);
    if (position == 0) position = 12;
    return position;
}

// Gives -1 when no number stands at the position, for example with an empty placement.
int32_t Clock::IndexAt(int32_t position) const { return placement.FindIndex(position); }

void Clock::PickFirst() {
    if (!minuteRotation.IsValid()) return;
    const int32_t p = HandPosition(*minuteRotation);
    // Without an arrangement (after a reset) there is nothing to pick.
    pickedIndex = IndexAt(p);
    if (pickedIndex == -1) return;
    PlaySound("mg3_pick");
    SetVisibleByName(Numbered("glow_", p), true);
    // The minute hand stops where it points, and its glow stays lit until the exchange ends.
    StopHand(minuteHand, minuteRotation);
}

void Clock::PickSecond() {
    if (!hourRotation.IsValid()) return;
    const int32_t q = HandPosition(*hourRotation);
    const int32_t i = IndexAt(q);
    // No number, or the number already picked, leaves the hour hand turning.
    if (i == -1 || i == pickedIndex) return;
    targetIndex = i;
    SetVisibleByName(Numbered("glow_", q), true);
    StopHand(hourHand, hourRotation);
    PlaySound("mg3_pick");
    ExchangeNumbers();
}

void Clock::ExchangeNumbers() {
    // Without all twelve anchors, the places still swap, but no number moves.
    if (anchors.Size() == NumHours) {
        // The placement values are read before the swap: if number 3 stands at 7 and number 5 at
        // 2, number 3 moves to anchors[1] and number 5 to anchors[6].
        MoveNumber(pickedIndex + 1, anchors[placement[targetIndex] - 1]);
        MoveNumber(targetIndex + 1, anchors[placement[pickedIndex] - 1]);
    }
    const int32_t swapped = placement[pickedIndex];
    placement[pickedIndex] = placement[targetIndex];
    placement[targetIndex] = swapped;
    // The picks are cleared at once; from here on, swapTime is what blocks further clicks in
    // HandleMessage.
    pickedIndex = -1;
    targetIndex = -1;
    // The exchange waits for its test while swapTime is set; a clock still at 0 would read
    // as no exchange at all.
    const double now = Now();
    swapTime = now > 0.0 ? now : 1e-9;
    PlaySound("clock_switch");
}
