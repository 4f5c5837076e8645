/*
 * Runs the entity's position animations itself. HandleMessage files each SetPosition under its
 * animation id, OnBeginFrame steps every filed animation once per frame through StepAnimation, and
 * FinishAt removes an ended one and sends AnimationFinished to the entity. StepAnimation keeps the
 * picture's centre in centrePosition and sets hasMoved. OnBeginFrame then subtracts HalfSize to
 * get the top-left corner and writes that as the Transform's position. OnDeactivate drops every
 * running animation.
 */
#include "properties/animationproperty.h"

#include <algorithm>
#include <vector>

#include "db/attr/attributes.h"
#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "properties/gameframetime.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::AnimationProperty, "ANIP", Game::Property)

namespace Q2DGameFeature {

namespace {

// The default curve lifts the first control point this many pixels above the start.
constexpr float DefaultCurveLift = 80.0f;

}  // namespace

AnimationProperty::AnimationProperty() : centrePosition(0.0f, 0.0f, 0.0f, 1.0f), hasMoved(false) {}

AnimationProperty::~AnimationProperty() = default;

void AnimationProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetPosition::Id);
    Game::Property::RegisterAcceptedMessages();
}

void AnimationProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void AnimationProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
}

void AnimationProperty::OnActivate() { Game::Property::OnActivate(); }

void AnimationProperty::OnDeactivate() {
    animations.Clear();
    Game::Property::OnDeactivate();
}

void AnimationProperty::OnRender() {}

void AnimationProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGraphicsFeature::SetPosition::Id)) {
        animations.Add(static_cast<const Q2DGraphicsFeature::SetPosition*>(msg.Get())->animationId, msg);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

float2 AnimationProperty::HalfSize() const {
    const Game::Entity* entity = GetEntity().Get();
    if (!entity->HasAttr(Attr::NormalSize)) return float2(0.0f, 0.0f);
    const float4 size = entity->GetFloat4(Attr::NormalSize);
    return float2(size.x() / 2.0f, size.y() / 2.0f);
}

void AnimationProperty::OnBeginFrame() {
    // The animations of this frame: those that an AnimationFinished handler adds start
    // with the next frame.
    std::vector<RefPtr<Messaging::Message>> running;
    // A copy is iterated because FinishAt erases from the map and dispatches a message whose
    // handlers may add to it. Walking the map itself by index would then skip or repeat entries.
    for (int32_t i = 0; i < animations.Size(); i++) running.push_back(animations.ValueAtIndex(i));
    for (const RefPtr<Messaging::Message>& msg : running) {
        if (!msg->CheckId(Q2DGraphicsFeature::SetPosition::Id)) continue;
        if (StepAnimation(*static_cast<Q2DGraphicsFeature::SetPosition*>(msg.Get()))) continue;
        // The entry's index is looked up again because earlier FinishAt calls in this loop have
        // shifted the positions.
        for (int32_t i = 0; i < animations.Size(); i++) {
            if (animations.ValueAtIndex(i).Get() == msg.Get()) {
                FinishAt(i);
                break;
            }
        }
    }
    if (!hasMoved) return;
    const float2 half = HalfSize();
    matrix44 transform;
    // Built on a default matrix44, so only the position comes from this property; the Transform's
    // other parts are not carried over.
    transform.set_position(
        float4(centrePosition.x() - half.x(), centrePosition.y() - half.y(), centrePosition.z(), 1.0f));
    GetEntity()->SetMatrix44(Attr::Transform, transform);
}

bool AnimationProperty::StepAnimation(Q2DGraphicsFeature::SetPosition& move) {
    const float dt = CappedGameFrameTime();
    // Written as a negated comparison so that a zero, negative or NaN time ends the animation at
    // once, without a step. For example, time 0 gives 0 > 0, which is false, so the animation
    // finishes this frame.
    if (!(move.time > move.elapsed)) return false;
    // Clamped so that the last step lands exactly on t = 1, the end point.
    const float e = std::min(move.elapsed + dt, move.time);
    move.elapsed = e;
    const float2 half = HalfSize();
    // The animation moves the centre of the picture.
    const float2 s(move.start.x() + half.x(), move.start.y() + half.y());
    const float2 end(move.end.x() + half.x(), move.end.y() + half.y());
    float x = 0.0f;
    float y = 0.0f;
    // Example: time 2, elapsed 0.5 and dt 0.5 give e = 1 and t = 0.5.
    const float t = e / move.time;
    if (!move.isCurve) {
        x = s.x() + (end.x() - s.x()) * t;
        y = s.y() + (end.y() - s.y()) * t;
    } else {
        float2 p1(move.curve.x(), move.curve.y());
        float2 p2(move.curve.z(), move.curve.w());
        // The control points count as given when any of their four values is positive. All zeros
        // or negatives select the default curve.
        const bool given = move.curve.x() > 0.0f || move.curve.y() > 0.0f || move.curve.z() > 0.0f || move.curve.w() > 0.0f;
        if (!given) {
            // Half way between start and end in x; the curve rises above the start first.
            const float k = s.x() - (s.x() - end.x()) / 2.0f;
            p1 = float2(s.x() - (k - s.x()) / 2.0f, s.y() - DefaultCurveLift);
            p2 = float2(k, s.y());
        }
        const float u = 1.0f - t;
        // Cubic Bernstein weights that sum to 1: t = 0 yields the start and t = 1 yields the end.
        const float b0 = u * u * u;
        const float b1 = 3.0f * t * u * u;
        const float b2 = 3.0f * t * t * u;
        const float b3 = t * t * t;
        x = b0 * s.x() + b1 * p1.x() + b2 * p2.x() + b3 * end.x();
        y = b0 * s.y() + b1 * p1.y() + b2 * p2.y() + b3 * end.y();
    }
    // The depth keeps the Transform's current z, so animations move only x and y.
    const float depth = GetEntity()->GetMatrix44(Attr::Transform).get_position().z();
    centrePosition = float4(x, y, depth, 1.0f);
    hasMoved = true;
    return true;
}

void AnimationProperty::FinishAt(int32_t index) {
    RefPtr<Q2DGraphicsFeature::AnimationFinished> finished = Q2DGraphicsFeature::AnimationFinished::Create();
    finished->animationId = animations.KeyAtIndex(index);
    // The entry is erased before the message goes out, so handlers of AnimationFinished no longer
    // find the ended animation.
    animations.EraseAtIndex(index);
    GetEntity()->GetDispatcher()->HandleMessage(finished.Cast<Messaging::Message>());
}

}  // namespace Q2DGameFeature
