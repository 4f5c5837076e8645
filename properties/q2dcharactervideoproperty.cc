/*
 * Drives a character made of several video clips. Activation builds one hidden Q2DVideoEntity per
 * named clip on the world stage, keyed by name in videos_, with its running time under the same
 * name in videoTimes_. Messages change, show, hide, pause, move, turn and shift the clips, and
 * OnBeginFrame advances the clip timer, the pending turn and move, and the fades. A faded change
 * of clip runs in three phases: all clips fade out, currentVideo_ is swapped once no fade runs,
 * then all fade in. currentVideo_ must always name a created clip, since CurrentClip stops on an
 * unknown name.
 */
#include "properties/q2dcharactervideoproperty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/resumevideo.h"
#include "game/messages/q2dgraphicsfeature/setvideo.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dgraphicsfeature/startvideo.h"
#include "game/messages/q2dgraphicsfeature/stopvideo.h"
#include "properties/gameframetime.h"
#include "properties/worldstage.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DCharacterVideoProperty, "WVCP", Game::Property)

namespace Q2DGameFeature {

namespace {

// Width and height used when the entity has no NormalSize column.
constexpr float DefaultSize = 50.0f;
constexpr float ChangeFadeTime = 0.2f;
constexpr float ShowFadeTime = 0.35f;
constexpr double DegreesToRadians = 3.141592653589793 / 180.0;


// Builds a transform whose position is (x, y, z), with the rest of the matrix left as matrix44
// constructs it.
matrix44 Translation(float x, float y, float z) {
    matrix44 m;
    m.set_position(float4(x, y, z, 1.0f));
    return m;
}

}  // namespace

Q2DCharacterVideoProperty::Q2DCharacterVideoProperty()
    : isVisible_(false),
      isFadingOut_(false),
      isFadingIn_(false),
      changePending_(false),
      fadeTime_(0.0f),
      fadeElapsed_(0.0f),
      returnToDefault_(false),
      timeInVideo_(0.0f),
      videoDuration_(0.0f),
      angle_(0.0f) {}

Q2DCharacterVideoProperty::~Q2DCharacterVideoProperty() = default;

// Example: "hero\walk" gives "hero", and a name without a backslash is returned whole.
String Q2DCharacterVideoProperty::VideoTypeOf(const String& file) {
    const int32_t slash = file.FindCharIndex('\\');
    return slash == -1 ? file : file.ExtractRange(0, slash);
}

void Q2DCharacterVideoProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Q2DGraphicsFeature::SetVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::StartVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::StopVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::PauseVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::ResumeVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::SetPosition::Id);
    RegisterMessage(Q2DGraphicsFeature::Rotate::Id);
    RegisterMessage(Q2DGraphicsFeature::PrideMoveXY::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DCharacterVideoProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void Q2DCharacterVideoProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
}

float4 Q2DCharacterVideoProperty::ClipSize() const {
    const Game::Entity* entity = GetEntity().Get();
    if (!entity->HasAttr(Attr::NormalSize)) return float4(DefaultSize, DefaultSize, 0.0f, 0.0f);
    return entity->GetFloat4(Attr::NormalSize);
}

float4 Q2DCharacterVideoProperty::DefaultColour() const {
    const Game::Entity* entity = GetEntity().Get();
    // A category without the column draws its clips as they are.
    return entity->HasAttr(Attr::DefaultColor) ? entity->GetFloat4(Attr::DefaultColor) : float4(1, 1, 1, 1);
}

void Q2DCharacterVideoProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    // Missing columns read as empty text, which yields no entries.
    auto text = [entity](Attr::AttrId id) { return entity->HasAttr(id) ? entity->GetString(id) : String(); };
    const Array<String> files = text(Attr::VideoFiles).Tokenize(";", ' ');
    const Array<String> names = text(Attr::VideoNames).Tokenize(";", ' ');
    const Array<String> timings = text(Attr::VideoTiming).Tokenize(";", ' ');
    const float4 colour = DefaultColour();
    const float4 size = ClipSize();
    const matrix44 transform = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
    // Every clip gets the type taken from the first file.
    const String type = files.Size() > 0 ? VideoTypeOf(files[0]) : String();

    // A mismatch only warns. The loop below builds clips only while both a name and a file exist.
    if (files.Size() != names.Size() || timings.Size() != names.Size()) {
        Warning("Q2DCharacterVideoProperty: %d clip names, %d files and %d running times ('%s'); a name without a "
                "file gets no clip, one without a running time runs 0 s.\n",
                int(names.Size()), int(files.Size()), int(timings.Size()), text(Attr::VideoNames).AsCharPtr());
    }
    Q2D::Q2DStage* stage = WorldStage();
    if (stage == nullptr && names.Size() > 0) Warning("Q2DCharacterVideoProperty: no world stage for the clips.\n");
    // Example: names a;b;c with files x;y and timings 1;2;3 give clips a and b only, so c has no
    // clip and no running time.
    for (int32_t i = 0; i < names.Size() && i < files.Size(); i++) {
        RefPtr<Q2D::Q2DVideoEntity> clip = Q2D::Q2DVideoEntity::Create();
        clip->SetColour(colour);
        clip->SetModelName("video:" + files[i]);
        clip->SetVisible(false);
        clip->videoName = type;
        clip->SetTransform(transform);
        clip->width = size.x();
        clip->height = size.y();
        videos_.Add(names[i], clip);
        // A text like "2.5" becomes 2.5 s; a text that atof cannot read gives 0.
        videoTimes_.Add(names[i], i < timings.Size() ? float(std::atof(timings[i].AsCharPtr())) : 0.0f);
        // Without a stage the clips are still created and tracked by name, but they are attached
        // nowhere.
        if (stage != nullptr) stage->AttachEntity(clip.Cast<Q2D::Q2DEntity>());
    }

    defaultVideo_ = text(Attr::DefaultVideo);
    // If the entity is visible, the default must name a created clip, because ShowCurrent goes
    // through CurrentClip.
    currentVideo_ = defaultVideo_;
    isVisible_ = entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible);
    if (isVisible_) {
        ShowCurrent();
    } else {
        // A hidden character starts with every clip at alpha 0, so a later fade-in begins from
        // transparent.
        ColourAll(colour, 0.0f);
    }
}

void Q2DCharacterVideoProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    videoTimes_.Clear();
    Q2D::Q2DStage* stage = WorldStage();
    for (int32_t i = 0; i < videos_.Size(); i++) {
        const RefPtr<Q2D::Q2DVideoEntity>& clip = videos_.ValueAtIndex(i);
        // IsAttached is checked because StopVideo may already have taken the clips off the stage.
        if (stage != nullptr && clip->IsAttached()) stage->RemoveEntity(clip.Cast<Q2D::Q2DEntity>());
    }
    videos_.Clear();
    // Dropping the pending move and turn keeps them from stepping on a later activation.
    pendingMove_ = nullptr;
    pendingRotate_ = nullptr;
}

void Q2DCharacterVideoProperty::OnLoad() {}

void Q2DCharacterVideoProperty::OnRender() {}

Q2D::Q2DVideoEntity* Q2DCharacterVideoProperty::CurrentClip() const {
    const int32_t index = videos_.FindIndex(currentVideo_);
    if (index == -1) Error("ERROR");
    return videos_.ValueAtIndex(index).Get();
}

void Q2DCharacterVideoProperty::ShowCurrent() {
    Q2D::Q2DVideoEntity* clip = CurrentClip();
    clip->SetVisible(true);
    clip->paused = false;
    // dirty is set together with paused, as PauseVideo also does, whenever the clip's play state
    // changes.
    clip->dirty = true;
}

void Q2DCharacterVideoProperty::SetCurrentShown(bool state) {
    CurrentClip()->SetVisible(state);
    Game::Entity* entity = GetEntity().Get();
    // Q2DVisible is written only when the category has the column.
    if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, state);
    // Showing goes through ShowCurrent as well, so the clip also resumes playing.
    if (state) ShowCurrent();
}

void Q2DCharacterVideoProperty::ColourAll(const float4& colour, float alpha) {
    // Alpha is clamped, so fade arithmetic that overshoots (1.2 or -0.1) draws fully opaque or
    // fully transparent.
    const float4 tinted(colour.x(), colour.y(), colour.z(), std::clamp(alpha, 0.0f, 1.0f));
    for (int32_t i = 0; i < videos_.Size(); i++) videos_.ValueAtIndex(i)->SetColour(tinted);
}

void Q2DCharacterVideoProperty::SelectVideo(const String& name, bool faded) {
    if (!videos_.Contains(name)) Error("Error in Q2DCharacterVideoProperty::HandleMessage: unknown video name!");
    // A faded change only arms the fade sequence. OnBeginFrame fades out, swaps currentVideo_,
    // sets videoDuration_ and fades in.
    if (faded) {
        fadeTime_ = ChangeFadeTime;
        // A faded request for the clip already shown only resets fadeTime_ to 0.2 s.
        if (name != currentVideo_) {
            isFadingOut_ = true;
            changePending_ = true;
            nextVideo_ = name;
        }
        return;
    }
    // videoDuration_ is set even when the clip stays the same; timeInVideo_ is not reset here.
    videoDuration_ = videoTimes_[name];
    if (name != currentVideo_) {
        // The old clip is hidden before the name changes, because SetCurrentShown acts on
        // currentVideo_.
        SetCurrentShown(false);
        currentVideo_ = name;
        SetCurrentShown(true);
    }
}

void Q2DCharacterVideoProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Game::Entity* entity = GetEntity().Get();
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        const bool visible = static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
        // A request that matches the current state changes no flag but still sets fadeTime_ to
        // 0.35 s.
        fadeTime_ = ShowFadeTime;
        // Showing cancels a fade-out and hiding cancels a fade-in. fadeElapsed_ is not reset, so
        // the new fade continues from the elapsed time already counted.
        if (visible && !isVisible_) {
            isFadingIn_ = true;
            isFadingOut_ = false;
            isVisible_ = true;
        } else if (!visible && isVisible_) {
            isVisible_ = false;
            isFadingOut_ = true;
            isFadingIn_ = false;
        }
        if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, isVisible_);
    } else if (msg->CheckId(Q2DGraphicsFeature::SetVideo::Id)) {
        const auto* request = static_cast<const Q2DGraphicsFeature::SetVideo*>(msg.Get());
        returnToDefault_ = request->returnToIdle;
        // Example: SetVideo "wave" with returnToIdle makes "idle" the default, so OnBeginFrame
        // selects "idle" without a fade once timeInVideo_ passes wave's running time.
        if (returnToDefault_) {
            defaultVideo_ = "idle";
            if (entity->HasAttr(Attr::DefaultVideo)) entity->SetString(Attr::DefaultVideo, "idle");
        } else if (entity->HasAttr(Attr::DefaultVideo)) {
            // The clip becomes the default at the next activation only.
            entity->SetString(Attr::DefaultVideo, request->video);
        }
        SelectVideo(request->video, request->faded);
    } else if (msg->CheckId(Q2DGraphicsFeature::StartVideo::Id)) {
        // Shows the current clip whatever isVisible_ says and whether or not a fade runs.
        ShowCurrent();
    } else if (msg->CheckId(Q2DGraphicsFeature::StopVideo::Id)) {
        // The clips stay known but are not drawn again on this activation.
        Q2D::Q2DStage* stage = WorldStage();
        // The clips stay in videos_, so later messages still find them by name.
        for (int32_t i = 0; i < videos_.Size(); i++) {
            const RefPtr<Q2D::Q2DVideoEntity>& clip = videos_.ValueAtIndex(i);
            if (stage != nullptr && clip->IsAttached()) stage->RemoveEntity(clip.Cast<Q2D::Q2DEntity>());
        }
    } else if (msg->CheckId(Q2DGraphicsFeature::PauseVideo::Id)) {
        // Unlike CurrentClip, pausing does nothing when the current name has no clip.
        const int32_t index = videos_.FindIndex(currentVideo_);
        if (index != -1) {
            videos_.ValueAtIndex(index)->paused = true;
            videos_.ValueAtIndex(index)->dirty = true;
        }
    } else if (msg->CheckId(Q2DGraphicsFeature::ResumeVideo::Id)) {
        // Taken without effect: a clip plays on when it is shown again.
    } else if (msg->CheckId(Q2DGraphicsFeature::SetPosition::Id)) {
        // Only the latest SetPosition is kept: a new one replaces a move in progress and starts
        // from its own elapsed value.
        pendingMove_ = msg.Cast<Q2DGraphicsFeature::SetPosition>();
    } else if (msg->CheckId(Q2DGraphicsFeature::Rotate::Id)) {
        // A new Rotate likewise replaces a turn in progress.
        pendingRotate_ = msg.Cast<Q2DGraphicsFeature::Rotate>();
    } else if (msg->CheckId(Q2DGraphicsFeature::PrideMoveXY::Id)) {
        // Each clip shifts by dx and dy from its own position and keeps its depth. The matrix is
        // rebuilt as a pure translation, so any turn in it is dropped, and Attr::Transform is left
        // as it was.
        const auto* shift = static_cast<const Q2DGraphicsFeature::PrideMoveXY*>(msg.Get());
        for (int32_t i = 0; i < videos_.Size(); i++) {
            Q2D::Q2DVideoEntity* clip = videos_.ValueAtIndex(i).Get();
            const float4 p = clip->GetTransform().get_position();
            clip->SetTransform(Translation(p.x() + shift->dx, p.y() + shift->dy, p.z()));
        }
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void Q2DCharacterVideoProperty::StepMove(float dt) {
    Q2DGraphicsFeature::SetPosition* move = pendingMove_.Get();
    // elapsed is clamped to time, so the last step lands exactly on the end point.
    move->elapsed = std::min(move->elapsed + dt, move->time);
    // A movement of no time goes to its end in one step.
    const bool instant = !(move->time > 0.0f);
    if (instant) move->elapsed = move->time;
    const float t = instant ? 1.0f : move->elapsed / move->time;
    // Depth comes from the current clip, so the move keeps the character's layer.
    const float z = videos_.Contains(currentVideo_) ? CurrentClip()->GetTransform().get_position().z() : 0.0f;
    const float4 size = ClipSize();
    const float w = size.x();
    const float h = size.y();
    matrix44 transform;
    if (move->isCurve) {
        // The curve is computed for the clip centre: start and end are top-left corners shifted by
        // half the size.
        const float p0x = move->start.x() + w / 2.0f;
        const float p0y = move->start.y() + h / 2.0f;
        const float p3x = move->end.x() + w / 2.0f;
        const float p3y = move->end.y() + h / 2.0f;
        const float4& c = move->curve;
        float p1x, p1y, p2x, p2y;
        // Any positive component means the message supplies both control points, and they are used
        // as given.
        if (c.x() > 0.0f || c.y() > 0.0f || c.z() > 0.0f || c.w() > 0.0f) {
            p1x = c.x();
            p1y = c.y();
            p2x = c.z();
            p2y = c.w();
        } else {
            // Default arc, e.g. p0 = (100, 300) and p3 = (300, 300): m = 200, p1 = (50, 220) and
            // p2 = (200, 300), which bends the path towards smaller y near the start.
            const float m = p0x - (p0x - p3x) / 2.0f;
            p1x = p0x - (m - p0x) / 2.0f;
            p1y = p0y - 80.0f;
            p2x = m;
            p2y = p0y;
        }
        // These are the cubic Bernstein weights. At t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125, so the example above gives bx = 143.75 and by = 270.
        const float u = 1.0f - t;
        const float b0 = u * u * u;
        const float b1 = 3.0f * t * u * u;
        const float b2 = 3.0f * t * t * u;
        const float b3 = t * t * t;
        const float bx = b0 * p0x + b1 * p1x + b2 * p2x + b3 * p3x;
        const float by = b0 * p0y + b1 * p1y + b2 * p2y + b3 * p3y;
        // The clip turns about its centre, which follows the curve.
        const double a = double(angle_) * DegreesToRadians;
        const float ca = float(std::cos(a));
        const float sa = float(std::sin(a));
        // The translation is the centre minus the rotated half-size vector, so the clip turns by
        // angle_ about (bx, by).
        transform = matrix44(float4(ca, sa, 0, 0), float4(-sa, ca, 0, 0), float4(0, 0, 1, 0),
                             float4(bx - (w / 2.0f) * ca + (h / 2.0f) * sa, by - (w / 2.0f) * sa - (h / 2.0f) * ca, z, 1));
    } else {
        // A straight move interpolates the top-left corner and carries no rotation: x from 0 to
        // 200 at t = 0.25 gives 50.
        transform = Translation(move->start.x() - (move->start.x() - move->end.x()) * t,
                                move->start.y() - (move->start.y() - move->end.y()) * t, z);
    }
    // Every clip moves, so that the clip shown after a change stands where the character is.
    for (int32_t i = 0; i < videos_.Size(); i++) videos_.ValueAtIndex(i)->SetTransform(transform);
    Game::Entity* entity = GetEntity().Get();
    // The entity's Transform follows the clips, so other readers of the attribute see the new
    // position.
    if (entity->HasAttr(Attr::Transform)) entity->SetMatrix44(Attr::Transform, transform);
    // The move is dropped only after the step that reaches its time, so the end position is always
    // applied once.
    if (move->time <= move->elapsed) pendingMove_ = nullptr;
}

void Q2DCharacterVideoProperty::OnBeginFrame() {
    // The fades use the uncapped frame time; the clip timer, the turn and the move use the capped
    // one.
    const float frameTime = GameFrameTime();
    const float dt = CappedGameFrameTime();

    timeInVideo_ += dt;
    // The comparison is strict: with a 2 s clip, the fall-back happens on the first frame that
    // takes the timer past 2.
    if (videoDuration_ < timeInVideo_) {
        timeInVideo_ = 0.0f;
        if (currentVideo_ != defaultVideo_ && returnToDefault_) SelectVideo(defaultVideo_, false);
    }

    if (pendingRotate_.IsValid()) {
        Q2DGraphicsFeature::Rotate* turn = pendingRotate_.Get();
        // A zero-time turn becomes 0.01 s, so the division below is defined and the turn completes
        // once 0.01 s has passed.
        if (turn->time == 0.0f) turn->time = 0.01f;
        turn->elapsed = std::min(turn->elapsed + dt, turn->time);
        // angle_ is overwritten, not accumulated: a turn of 90 over 1 s gives 45 at 0.5 s,
        // whatever the previous angle was.
        angle_ = turn->angle * turn->elapsed / turn->time;
        // Exact equality is reached because elapsed is clamped to time above.
        if (turn->elapsed == turn->time) pendingRotate_ = nullptr;
    }

    if (pendingMove_.IsValid()) StepMove(dt);

    const float4 colour = DefaultColour();
    if (isFadingOut_) {
        fadeElapsed_ += frameTime;
        // The result is scaled by DefaultColor's own alpha. With w = 1 and fadeTime_ 0.35, alpha
        // is 0.5 after 0.175 s; ColourAll clamps any overshoot.
        ColourAll(colour, 1.0f - fadeElapsed_ * colour.w() / fadeTime_);
        if (fadeTime_ <= fadeElapsed_) {
            fadeElapsed_ = 0.0f;
            isFadingOut_ = false;
            // The end of a fade-out hides the current clip and clears Q2DVisible, even when the
            // fade-out is only the first half of a clip change.
            SetCurrentShown(false);
        }
    }
    if (isFadingIn_) {
        fadeElapsed_ += frameTime;
        // The fade-in mirrors the fade-out: alpha rises from 0 towards DefaultColor's alpha.
        ColourAll(colour, fadeElapsed_ * colour.w() / fadeTime_);
        if (fadeTime_ <= fadeElapsed_) {
            fadeElapsed_ = 0.0f;
            isFadingIn_ = false;
            // This also writes Q2DVisible and restarts playback through ShowCurrent.
            SetCurrentShown(true);
        }
    }
    // The swap waits until no fade runs, so a change requested during a show or hide fade happens
    // after that fade.
    if (changePending_ && !isFadingOut_ && !isFadingIn_) {
        currentVideo_ = nextVideo_;
        // The faded path of SelectVideo leaves videoDuration_ alone, so it is taken here at the
        // swap.
        videoDuration_ = videoTimes_[currentVideo_];
        ShowCurrent();
        // The fade-in reuses fadeTime_, which SelectVideo set to 0.2 s unless a later visibility
        // request changed it.
        isFadingIn_ = true;
        changePending_ = false;
    }
}

}  // namespace Q2DGameFeature
