/*
 * Draws a coloured rectangle as a Q2DQuad built at activation from the entity's attributes. It is
 * attached to the world stage only while shown. A Blend message stores the fade and sets
 * isBlending, and OnBeginFrame steps it through StepOpacityFade until that reports the end.
 * pendingBlend is dropped one frame later, so OnSave still finds the fade in the frame it ended.
 * SetEnable writes Q2DEnabled, and clicks are passed on by name.
 */
#include "properties/equadproperty.h"

#include "db/attr/attributes.h"
#include "foundation/math/scalar.h"
#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "properties/opacityfade.h"
#include "properties/textproperty.h"
#include "properties/worldstage.h"
#include "script/actions/setenable.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::EQuadProperty, "EQPR", Game::Property)

namespace Q2DGameFeature {

EQuadProperty::EQuadProperty() : isVisible(false), isBlending(false) {}

EQuadProperty::~EQuadProperty() = default;

void EQuadProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Q2DGraphicsFeature::Blend::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    Game::Property::RegisterAcceptedMessages();
}

void EQuadProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void EQuadProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

void EQuadProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    isVisible = entity->GetBool(Attr::Q2DVisible);
    float4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    if (entity->HasAttr(Attr::Colour) && !entity->GetString(Attr::Colour).IsEmpty()) {
        // A Colour that is missing or empty leaves the rectangle opaque black.
        colour = TextProperty::ParseColour(entity->GetString(Attr::Colour));
    }
    const float4 origin = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 size = entity->GetFloat4(Attr::NormalSize);

    quad = Q2D::Q2DQuad::Create();
    quad->colour = colour;
    quad->position = float4(origin.x(), origin.y(), origin.z(), 1.0f);
    // The depth, truncated towards zero, is the rectangle's draw order.
    quad->layer = ClampToInt(origin.z());
    quad->size = float4(size.x(), size.y(), size.z(), 1.0f);
    quad->dirty = true;

    // A rectangle that is not visible stays detached until a SetVisibilityMsg shows it.
    if (isVisible) SetShown(true);
    ApplyBaseOpacity();
}

void EQuadProperty::ApplyBaseOpacity() {
    const Game::Entity* entity = GetEntity().Get();
    // BaseOpacity is a 0–255 byte, so 128 gives about 0.502. Both a missing attribute and 255 give
    // 1.0 and leave the Colour's alpha as it is.
    const float opacity = entity->HasAttr(Attr::BaseOpacity) ? float(entity->GetInt(Attr::BaseOpacity)) / 255.0f : 1.0f;
    if (opacity < 1.0f && quad.IsValid()) {
        quad->colour.w() = opacity;
        quad->dirty = true;
    }
}

void EQuadProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    // The quad is detached only when it is marked visible; the reference is dropped either way.
    if (isVisible && quad.IsValid() && quad->IsAttached()) {
        Q2D::Q2DStage* stage = WorldStage();
        if (stage != nullptr) stage->RemoveEntity(quad.Cast<Q2D::Q2DEntity>());
        isVisible = false;
    }
    quad = nullptr;
}

void EQuadProperty::OnLoad() {}

void EQuadProperty::OnRender() {}

void EQuadProperty::OnSave() {
    Game::Property::OnSave();
    // A fade that is cut short by the save ends where it was going.
    Game::Entity* entity = GetEntity().Get();
    if (pendingBlend.IsValid() && entity->HasAttr(Attr::BaseOpacity)) {
        // BaseOpacity is written only when the entity already has it; it is never added here.
        entity->SetInt(Attr::BaseOpacity, OpacityByte(pendingBlend->toValue));
    }
}

void EQuadProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Game::Entity* entity = GetEntity().Get();
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        SetShown(static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible);
        // SetShown updates isVisible even when the stage is missing, so Q2DVisible records the
        // request.
        entity->SetBool(Attr::Q2DVisible, isVisible);
    } else if (msg->CheckId(Q2DGraphicsFeature::Blend::Id)) {
        pendingBlend = msg.Cast<Q2DGraphicsFeature::Blend>();
        // A new Blend replaces a running one, and its first step comes with the next begin-frame.
        isBlending = true;
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        if (entity->HasAttr(Attr::Q2DEnabled)) {
            // Entities without a Q2DEnabled attribute ignore the request.
            entity->SetBool(Attr::Q2DEnabled, static_cast<const Actions::SetEnable*>(msg.Get())->state);
        }
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        // Whether the click is delivered at all is the input layer's decision.
        Script::Partners::Send("MiniGamesManager", msg);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void EQuadProperty::SetShown(bool state) {
    Q2D::Q2DStage* stage = WorldStage();
    if (stage == nullptr || !quad.IsValid()) {
        // The warning does not stop the flag from changing below.
        Warning("EQuadProperty: no stage \"worldstage\" for the quad of entity '%s'!\n",
                GetEntity()->GetGuid(Attr::Guid).AsString().AsCharPtr());
    } else if (state && !quad->IsAttached()) {
        stage->AttachEntity(quad.Cast<Q2D::Q2DEntity>());
    } else if (!state && quad->IsAttached()) {
        stage->RemoveEntity(quad.Cast<Q2D::Q2DEntity>());
    }
    isVisible = state;
}

void EQuadProperty::OnBeginFrame() {
    if (isBlending) {
        // When StepBlend returns false, isBlending drops. pendingBlend is cleared only on the
        // following frame.
        isBlending = StepBlend();
    } else {
        pendingBlend = nullptr;
    }
}

bool EQuadProperty::StepBlend() {
    float value = 0.0f;
    // The current alpha, or 1.0 without a quad, is passed as the fade's present value. A false
    // return ends the fade without touching the quad.
    if (!StepOpacityFade(pendingBlend.Get(), quad.IsValid() ? quad->colour.w() : 1.0f, *GetEntity(), value)) {
        return false;
    }
    if (quad.IsValid()) {
        // A fading rectangle is drawn black at the fade's opacity.
        quad->colour = float4(0.0f, 0.0f, 0.0f, value / 100.0f);
        quad->dirty = true;
    }
    return true;
}

// The id is ignored because only one fade runs at a time.
bool EQuadProperty::IsAnimationFinished(const Guid&) const { return IsBlendFinished(); }

}  // namespace Q2DGameFeature
