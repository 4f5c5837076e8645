/*
 * Shows a video clip for a level entity as a clip entity on the world stage, held in video_ while
 * it exists. Activation creates it when Q2DVisible is set. Visibility, start, stop and pause
 * messages create, remove, pause or un-pause it. CreateVideo builds the clip from VideoFiles,
 * NormalSize and Transform. RemoveVideo takes it off the stage and drops it.
 */
#include "properties/q2dvideoproperty.h"

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "game/messages/q2dgraphicsfeature/resumevideo.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dgraphicsfeature/startvideo.h"
#include "game/messages/q2dgraphicsfeature/stopvideo.h"
#include "properties/worldstage.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::Q2DVideoProperty, "WVPP", Game::Property)

namespace Q2DGameFeature {

namespace {

// The clip's size when the category has no NormalSize.
constexpr float DefaultVideoSize = 50.0f;

}  // namespace

Q2DVideoProperty::Q2DVideoProperty() = default;

Q2DVideoProperty::~Q2DVideoProperty() = default;

// Example: "intro.ogv" gives "intro"; an empty file gives an empty type, which CreateVideo
// refuses.
String Q2DVideoProperty::VideoTypeOf(const String& file) {
    String base = file;
    base.StripFileExtension();
    return base;
}

// Example: "intro.ogv" gives "video:intro/intro.ogv".
String Q2DVideoProperty::ResourceNameOf(const String& file) { return "video:" + VideoTypeOf(file) + "/" + file; }

void Q2DVideoProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Q2DGraphicsFeature::StartVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::StopVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::PauseVideo::Id);
    RegisterMessage(Q2DGraphicsFeature::ResumeVideo::Id);
    Game::Property::RegisterAcceptedMessages();
}

void Q2DVideoProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void Q2DVideoProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
}

void Q2DVideoProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible)) CreateVideo();
}

void Q2DVideoProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    RemoveVideo();
}

void Q2DVideoProperty::OnBeginFrame() {}

void Q2DVideoProperty::OnRender() {}

void Q2DVideoProperty::CreateVideo() {
    Game::Entity* entity = GetEntity().Get();
    const String file = entity->HasAttr(Attr::VideoFiles) ? entity->GetString(Attr::VideoFiles) : String();
    // The renderer ends the program on a clip it cannot load; an entity without a file
    // shows nothing instead.
    if (VideoTypeOf(file).IsEmpty()) {
        Warning("Q2DVideoProperty: VideoFiles '%s' names no clip; nothing is shown.\n", file.AsCharPtr());
        return;
    }
    Q2D::Q2DStage* stage = WorldStage();
    if (stage == nullptr) {
        Warning("Q2DVideoProperty: no world stage for clip '%s'.\n", file.AsCharPtr());
        return;
    }
    float width = DefaultVideoSize;
    float height = DefaultVideoSize;
    // Only x and y of NormalSize are used. Example: NormalSize (640, 360, …) gives a 640 × 360
    // clip; without it the clip is 50 × 50.
    if (entity->HasAttr(Attr::NormalSize)) {
        const float4 size = entity->GetFloat4(Attr::NormalSize);
        width = size.x();
        height = size.y();
    }
    RefPtr<Q2D::Q2DVideoEntity> video = Q2D::Q2DVideoEntity::Create();
    video->SetTransform(entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44());
    video->SetModelName(ResourceNameOf(file));
    video->width = width;
    video->height = height;
    video->videoName = VideoTypeOf(file);
    video->looping = false;  // the clip plays once
    video->dirty = true;
    stage->AttachEntity(video.Cast<Q2D::Q2DEntity>());
    video_ = video;
}

void Q2DVideoProperty::RemoveVideo() {
    if (!video_.IsValid()) return;
    Q2D::Q2DStage* stage = WorldStage();
    // An unattached clip is not removed from the stage, but video_ is dropped either way.
    if (stage != nullptr && video_->IsAttached()) stage->RemoveEntity(video_.Cast<Q2D::Q2DEntity>());
    video_ = nullptr;
}

void Q2DVideoProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        const bool visible = static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
        Game::Entity* entity = GetEntity().Get();
        // Q2DVisible is written before any clip is made, so the requested state is kept even when
        // CreateVideo refuses the file or finds no stage.
        if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, visible);
        if (visible) {
            // A clip that exists goes on where it is; it is not restarted.
            if (!video_.IsValid()) CreateVideo();
            if (video_.IsValid()) {
                // Clearing paused makes a show request resume a clip that PauseVideo stopped.
                video_->paused = false;
                video_->dirty = true;
            }
        } else {
            RemoveVideo();
        }
    } else if (msg->CheckId(Q2DGraphicsFeature::StartVideo::Id)) {
        // StartVideo neither writes Q2DVisible nor un-pauses a clip that already exists.
        if (!video_.IsValid()) CreateVideo();
    } else if (msg->CheckId(Q2DGraphicsFeature::StopVideo::Id)) {
        // Q2DVisible is left as it was, so a stopped clip is created again at the next activation
        // when it is still set.
        RemoveVideo();
    } else if (msg->CheckId(Q2DGraphicsFeature::PauseVideo::Id)) {
        if (video_.IsValid()) {
            video_->paused = true;
            video_->dirty = true;
        }
    } else if (msg->CheckId(Q2DGraphicsFeature::ResumeVideo::Id)) {
        // Taken without effect: only a show request un-pauses the clip.
    } else {
        Game::Property::HandleMessage(msg);
    }
}

}  // namespace Q2DGameFeature
