/*
 * Runs the close-up's opening and closing animation. OnActivate reads the start and end rectangles
 * from the entity's attributes, works out the background's zoom ratio and end position, and
 * creates the picture's scene entity. A SetVisibilityMsg starts an opening or a closing. OnRender
 * then advances it each frame: AnimateQuad moves the timer and the quad, and AnimateBackground
 * reads that timer. isClosed_ holds the state the running animation started from and flips only
 * when the timer reaches the full duration. Both save hooks put the background back at its start
 * transform.
 */
#include "properties/closeupproperty.h"

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/entitymanager.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "properties/gameframetime.h"
#include "properties/worldstage.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CloseupProperty, "CLPR", Game::Property)

namespace Q2DGameFeature {

namespace {

// Length of one opening or closing in seconds of game time; the constructor copies it into
// animDuration_.
constexpr float AnimationSeconds = 1.0f;

// End size over start size; a start side of 0 has no ratio, and the background keeps its
// scale on that axis.
float Ratio(float end, float start) { return start != 0.0f ? end / start : 1.0f; }

}  // namespace

// Starts closed, with a zoom of 1 and no movement, until OnActivate reads the attributes.
CloseupProperty::CloseupProperty()
    : animDuration_(AnimationSeconds),
      isOpening_(false),
      isClosing_(false),
      isClosed_(true),
      animTime_(0.0f),
      zoomScale_(1.0f, 1.0f),
      moveDelta_(0.0f, 0.0f),
      isVisible_(false) {}

CloseupProperty::~CloseupProperty() = default;

void CloseupProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    Game::Property::RegisterAcceptedMessages();
}

void CloseupProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void CloseupProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

// An absent attribute yields a default-constructed matrix, and its position is then used for that
// rectangle.
matrix44 CloseupProperty::ReadMatrix(const Attr::AttrId& id) const {
    const Game::Entity* entity = GetEntity().Get();
    return entity->HasAttr(id) ? entity->GetMatrix44(id) : matrix44();
}

// The rectangle extends from (x, y) toward larger x and y, and w is 1 in every corner. Example:
// (10, 20) with 100 by 50 gives (10,20), (110,20), (110,70) and (10,70).
void CloseupProperty::SetRectangle(const float4& position, float w, float h) {
    const float x = position.x();
    const float y = position.y();
    const float z = position.z();
    corners_[0] = float4(x, y, z, 1.0f);
    corners_[1] = float4(x + w, y, z, 1.0f);
    corners_[2] = float4(x + w, y + h, z, 1.0f);
    corners_[3] = float4(x, y + h, z, 1.0f);
}

void CloseupProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    // A missing Q2DVisible counts as hidden.
    isVisible_ = entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible);

    const String graphics = entity->HasAttr(Attr::Q2DGraphics) ? entity->GetString(Attr::Q2DGraphics) : String();
    const float4 p0 = ReadMatrix(Attr::Transform).get_position();
    const float4 p1 = ReadMatrix(Attr::TransformEnd).get_position();
    const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    // This only warns; Ratio keeps a scale of 1 on the zero side, so activation goes on.
    if (size.x() == 0.0f || size.y() == 0.0f) {
        Warning("CloseupProperty: start size %gx%g of close-up '%s'; the background is not zoomed on a zero side.\n",
                size.x(), size.y(), graphics.AsCharPtr());
    }
    // Example: NormalSize (100, 50, 400, 200) gives a zoom of (4, 4).
    zoomScale_ = float2(Ratio(size.z(), size.x()), Ratio(size.w(), size.y()));
    moveDelta_ = float2(p1.x() - p0.x(), p1.y() - p0.y());
    // The quad begins at the start rectangle, whatever Q2DVisible says.
    SetRectangle(p0, size.x(), size.y());

    closeupEntity_ = Q2D::Q2DEntity::Create();
    closeupEntity_->SetModelName(graphics);

    if (EntityManager::HasInstance()) {
        // With no entity manager, or no entity named "background", the close-up animates alone and
        // AnimateBackground returns at once.
        backgroundEntity_ = EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, "background"));
    }
    if (backgroundEntity_.IsValid()) {
        backgroundStart_ = backgroundEntity_->HasAttr(Attr::Transform) ? backgroundEntity_->GetMatrix44(Attr::Transform)
                                                                       : matrix44();
        backgroundEnd_ = backgroundStart_;
        const float4 t = backgroundStart_.get_position();
        // The end position is the start position moved by the quad's movement times the zoom.
        // Example: a move of (10, 20) at zoom (4, 4) shifts it by (40, 80).
        backgroundEnd_.set_position(float4(t.x() + moveDelta_.x() * zoomScale_.x(),
                                           t.y() + moveDelta_.y() * zoomScale_.y(), t.z(), t.w()));
    }

    // A close-up that is visible on activation is attached at once, with no animation, and counts
    // as open.
    SetShown(isVisible_);
    if (isVisible_) isClosed_ = false;
}

void CloseupProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    Q2D::Q2DStage* stage = WorldStage();
    // Only an attached picture is removed from the stage. The references are then dropped, so a
    // later OnActivate builds new ones.
    if (closeupEntity_.IsValid() && closeupEntity_->IsAttached() && stage != nullptr) {
        stage->RemoveEntity(closeupEntity_);
    }
    backgroundEntity_ = nullptr;
    closeupEntity_ = nullptr;
    for (float4& corner : corners_) corner = float4(0, 0, 0, 0);
}

void CloseupProperty::OnLoad() {}

void CloseupProperty::OnBeginFrame() {}

// isClosed_ is left as it is; only the background, Q2DVisible, isVisible_ and the stage attachment
// are reset.
void CloseupProperty::OnSave() {
    if (backgroundEntity_.IsValid() && backgroundEntity_->HasAttr(Attr::Transform)) {
        backgroundEntity_->SetMatrix44(Attr::Transform, backgroundStart_);
    }
    SetShown(false);
}

void CloseupProperty::OnSaveKeepingLevel() {
    // The saved level starts closed; the game puts the running attributes back after the
    // write.
    if (backgroundEntity_.IsValid() && backgroundEntity_->HasAttr(Attr::Transform)) {
        backgroundEntity_->SetMatrix44(Attr::Transform, backgroundStart_);
    }
    Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, false);
}

void CloseupProperty::SetShown(bool shown) {
    isVisible_ = shown;
    Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, shown);
    if (!closeupEntity_.IsValid()) return;
    Q2D::Q2DStage* stage = WorldStage();
    if (stage == nullptr) return;
    // The picture is attached or removed only when the state changes, so repeated calls with the
    // same value leave the stage alone.
    if (shown && !closeupEntity_->IsAttached()) {
        stage->AttachEntity(closeupEntity_);
        // The model comes with its own corners; the quad stands where the animation is.
        closeupEntity_->SetCorners(corners_);
    } else if (!shown && closeupEntity_->IsAttached()) {
        stage->RemoveEntity(closeupEntity_);
    }
}

void CloseupProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        Game::Property::HandleMessage(msg);
        return;
    }
    // The request is stored first; the branches below decide whether it starts an animation.
    isVisible_ = static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
    // Showing a closed picture attaches it at the current corners and starts an opening. Hiding
    // starts a closing only when the picture is open and not still opening.
    if (isVisible_ && isClosed_) {
        SetShown(true);
        if (!isClosing_) isOpening_ = true;
    } else if (!isVisible_ && !isClosed_ && !isOpening_) {
        isClosing_ = true;
    }
    // A hide during an opening, or a show during a closing, is only stored.
    Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Q2DVisible)) entity->SetBool(Attr::Q2DVisible, isVisible_);
}

void CloseupProperty::OnRender() {
    // Nothing moves while neither flag is set.
    if (!isOpening_ && !isClosing_) return;
    // AnimateQuad must run first: it advances animTime_, which AnimateBackground only reads.
    AnimateQuad();
    AnimateBackground();
    // The exact comparison holds because AnimateQuad clamps animTime_ to animDuration_ on the last
    // step. The state then flips, and SetShown attaches or removes the picture to match,
    // overwriting any stored isVisible_.
    if (animTime_ == animDuration_) {
        animTime_ = 0.0f;
        isClosed_ = !isClosed_;
        SetShown(!isClosed_);
        isOpening_ = false;
        isClosing_ = false;
    }
    // The corners are pushed on every animated frame, including the last one.
    if (closeupEntity_.IsValid()) closeupEntity_->SetCorners(corners_);
}

void CloseupProperty::AnimateQuad() {
    const float dt = GameFrameTime();
    animTime_ += dt;
    // Clamping makes the last frame land exactly on the end rectangle.
    if (animTime_ >= animDuration_) animTime_ = animDuration_;
    const float f = animTime_ / animDuration_;
    // isClosed_ is true during an opening, so sign is +1 going forward from the start values and
    // -1 going back from the end values.
    const float sign = isClosed_ ? 1.0f : -1.0f;

    const Game::Entity* entity = GetEntity().Get();
    const float4 p0 = ReadMatrix(Attr::Transform).get_position();
    const float4 p1 = ReadMatrix(Attr::TransformEnd).get_position();
    const float4 size = entity->HasAttr(Attr::NormalSize) ? entity->GetFloat4(Attr::NormalSize) : float4(0, 0, 0, 0);
    // The attributes are read again each frame, so changes to them act on a running animation.
    const float sw = size.x(), sh = size.y(), ew = size.z(), eh = size.w();

    const float baseW = isClosed_ ? sw : ew;
    const float baseH = isClosed_ ? sh : eh;
    // Example: start width 100, end width 400, f of 0.25. An opening gives 100 + 300 * 0.25 = 175,
    // and a closing gives 400 - 75 = 325.
    const float w = baseW + sign * (ew - sw) * f;
    const float h = baseH + sign * (eh - sh) * f;
    const float4& base = isClosed_ ? p0 : p1;
    const float4 position(base.x() + sign * (p1.x() - p0.x()) * f, base.y() + sign * (p1.y() - p0.y()) * f, base.z(),
                          1.0f);
    SetRectangle(position, w, h);
}

void CloseupProperty::AnimateBackground() {
    if (!backgroundEntity_.IsValid()) return;
    const float f = animTime_ / animDuration_;
    // This uses the same isClosed_ test as AnimateQuad, so the quad and the background move in the
    // same direction.
    const bool opening = isClosed_;
    const float sign = opening ? 1.0f : -1.0f;
    const float4 start = backgroundStart_.get_position();
    const float4 end = backgroundEnd_.get_position();
    const float4& base = opening ? start : end;
    const float4 t(base.x() + sign * (end.x() - start.x()) * f, base.y() + sign * (end.y() - start.y()) * f, base.z(),
                   base.w());
    float2 s;
    // The scale runs from 1 to zoomScale_ on an opening and back on a closing. At a zoom of 4 and
    // f of 0.5, both give 2.5.
    if (opening) {
        s = float2((zoomScale_.x() - 1.0f) * f + 1.0f, (zoomScale_.y() - 1.0f) * f + 1.0f);
    } else {
        s = float2(zoomScale_.x() - (zoomScale_.x() - 1.0f) * f, zoomScale_.y() - (zoomScale_.y() - 1.0f) * f);
    }
    // The identity with translation t, every row scaled by (s.x, s.y, 1, 1): the
    // translation is scaled too.
    const float4 scale(s.x(), s.y(), 1.0f, 1.0f);
    auto scaled = [&scale](const float4& row) {
        return float4(row.x() * scale.x(), row.y() * scale.y(), row.z() * scale.z(), row.w() * scale.w());
    };
    // The matrix is built from the identity, so only the start matrix's position carries over; any
    // rotation or scale it held is not in the result.
    const matrix44 zoom(scaled(float4(1, 0, 0, 0)), scaled(float4(0, 1, 0, 0)), scaled(float4(0, 0, 1, 0)), scaled(t));
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(zoom);
    // The transform is sent as an UpdateTransform message through the background's own dispatcher.
    // backgroundStart_ keeps the start matrix for the save hooks to restore.
    backgroundEntity_->GetDispatcher()->HandleMessage(update.Cast<Messaging::Message>());
}

}  // namespace Q2DGameFeature
