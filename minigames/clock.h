// Clock: the clock-face puzzle. The twelve numbers stand shuffled on the twelve hour
// positions. The minute hand turns; a click picks the number it points at and stops it;
// then the hour hand turns, and a second click picks the number under it: the two numbers
// change places. The game is won when every number stands at its own hour; the hands turn
// faster the more numbers stand right. The arrangement lives in memory only.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "minigames/minigame.h"

namespace Game {
class Entity;
}
namespace Q2DGraphicsFeature {
class Rotate;
}

class Clock : public MiniGame {
    VANTRIS_DECLARE_CLASS(Clock)
public:
    static constexpr int32_t NumHours = 12;
    /// Seconds a number takes to reach its new place, and after which an exchange is tested.
    static constexpr float MoveTime = 0.2f;

    Clock();
    ~Clock() override;

    /// Stops the hands.
    void LeaveLevel() override;
    /// Running: hands found, the minute hand turning, the numbers shuffled onto the hours.
    /// A hand, hour mark or number missing from the level is reported and the game stays
    /// as it was.
    void Start() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The tick sound, the test after an exchange, and the hands turning round and round.
    void OnFrame() override;
    void OnLevelLoaded() override;
    void Reset() override;

    /// The hour position (1 to 12) a hand points at, read from its rotation: angle 0 is 12,
    /// each position 30 degrees on, rounded from 16 degrees past a position.
    static int32_t HandPosition(const Q2DGraphicsFeature::Rotate& rotation);
    /// Seconds a hand takes for one turn: 6.0 less 0.2 for every number standing right.
    float HandTurnTime() const;
    bool IsSolved() const;
    /// The hour position of number n at index n - 1.
    const Array<int32_t>& GetPlacement() const { return placement; }
    const RefPtr<Q2DGraphicsFeature::Rotate>& GetMinuteRotation() const { return minuteRotation; }
    const RefPtr<Q2DGraphicsFeature::Rotate>& GetHourRotation() const { return hourRotation; }
    int32_t GetPickedIndex() const { return pickedIndex; }
    /// The tick timer all clock games share (starts at 4.5 s, so the first frame ticks).
    static float& TickTimer();

private:
    /// Whether the level holds every entity the game needs; each missing one is reported.
    bool IsSceneComplete() const;
    RefPtr<Game::Entity> EntityNamed(const String& entityName) const;
    void FindHands();
    void ReadAnchors();
    void FindClickArea();
    void Shuffle();
    void PlaceNumbers();
    void MoveNumber(int32_t number, const float2& point);
    void SetVisibleByName(const String& entityName, bool visible);
    void HideGlows();
    RefPtr<Q2DGraphicsFeature::Rotate> RotateHand(const RefPtr<Q2DGraphicsFeature::Rotate>& previous, const float4& pivot,
                                                  const RefPtr<Game::Entity>& hand);
    void StartMinuteHand();
    void StartHourHand();
    void StopHand(const RefPtr<Game::Entity>& hand, const RefPtr<Q2DGraphicsFeature::Rotate>& rotation);
    void StopHands();
    /// The tick sound (the timer has run out), then FollowHands.
    [[gnu::noinline]] void TickThenFollowHands();
    /// The test after an exchange, or a finished turn started again.
    void FollowHands();
    /// Once the exchanged numbers have moved: the win, or the minute hand turning again.
    [[gnu::noinline]] void FollowExchange();
    void PickFirst();
    void PickSecond();
    void ExchangeNumbers();
    /// The index of the number standing at the position, or -1.
    int32_t IndexAt(int32_t position) const;
    static void PlaySound(const char* sound);
    static double Now();

    RefPtr<Game::Entity> hourHand;
    RefPtr<Game::Entity> minuteHand;
    Array<float2> anchors;
    Array<int32_t> placement;
    float4 hourPivot;
    float4 minutePivot;
    Guid equadGuid;
    RefPtr<Q2DGraphicsFeature::Rotate> minuteRotation;
    RefPtr<Q2DGraphicsFeature::Rotate> hourRotation;
    int32_t pickedIndex;
    int32_t targetIndex;
    double swapTime;
};

VANTRIS_REGISTER_CLASS(Clock);
