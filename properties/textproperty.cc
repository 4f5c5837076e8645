/*
 * Builds one Q2D::Q2DText for each activation from the entity's attributes, and keeps it on the
 * world stage only while the entity's visibility and its named container both allow it. OnActivate
 * creates the text, SetShown attaches or removes it, and OnDeactivate removes it and drops it. A
 * Blend message stores a fade that OnRender steps each frame through StepBlend until
 * StepOpacityFade reports its end. OnSave writes the end opacity of any fade still held. isVisible
 * records the state that SetShown last asked for.
 */
#include "properties/textproperty.h"

#include <algorithm>
#include <cstdlib>

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "foundation/math/scalar.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "properties/opacityfade.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dstage.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::TextProperty, "TEPR", Game::Property)

namespace Q2DGameFeature {

namespace {

// Horizontally and vertically centred in the box.
constexpr int32_t TextCentredBothWays = 10;
// The texts manager's text for an id it does not know, drawn too when there is none.
const char* const TextNotFoundText = "!TEXT ID NOT FOUND!";

// Returns null while the 2D graphics feature unit does not exist, so callers must check the result
// before they attach or remove anything.
Q2D::Q2DStage* TextWorldStage() {
    if (!Q2DGraphicsFeatureUnit::HasInstance()) return nullptr;
    return Q2DGraphicsFeatureUnit::Instance()->GetWorldStage().Get();
}

// Looks the texts manager up by name on every call. When no manager is attached, the id is never
// consulted and the not-found text is shown instead.
String LookUpText(const Guid& id) {
    Script::TextsPartner* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    return texts != nullptr ? texts->GetText(id) : String(TextNotFoundText);
}

}  // namespace

TextProperty::TextProperty() : isVisible(false), isBlending(false) {}

TextProperty::~TextProperty() = default;

float4 TextProperty::ParseColour(const String& text) {
    const Array<String> parts = text.Tokenize(".", ' ');
    if (parts.Size() < 4) Error("Your text color's bad");
    float channels[4];
    for (int32_t i = 0; i < 4; i++) channels[i] = float(std::atof(parts[i].AsCharPtr()) / 255.0);
    return float4(channels[0], channels[1], channels[2], channels[3]);
}

void TextProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Q2DGraphicsFeature::Blend::Id);
    Game::Property::RegisterAcceptedMessages();
}

void TextProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void TextProperty::RegisterFrameCallbacks() { GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render); }

void TextProperty::OnActivate() {
    Game::Property::OnActivate();
    Game::Entity* entity = GetEntity().Get();
    const float4 origin = entity->GetMatrix44(Attr::Transform).get_position();
    const float4 boxSize = entity->GetFloat4(Attr::NormalSize);
    const float4 colour = ParseColour(entity->GetString(Attr::Colour));
    // An absent or empty Font attribute keeps the "default" font.
    String font = "default";
    if (entity->HasAttr(Attr::Font) && !entity->GetString(Attr::Font).IsEmpty()) font = entity->GetString(Attr::Font);
    const String text = LookUpText(entity->GetGuid(Attr::TextGuid));
    float rotation = 0.0f;
    if (entity->HasAttr(Attr::Q2DItemRotation)) rotation = entity->GetFloat(Attr::Q2DItemRotation);

    // The text is built even when it starts hidden, so a later show request only has to attach it.
    textEntity = Q2D::Q2DText::Create();
    textEntity->colour = colour;
    textEntity->position = float4(origin.x(), origin.y(), origin.z(), 1.0f);
    // The depth, truncated towards zero, is the text's draw order.
    textEntity->layer = ClampToInt(origin.z());
    textEntity->size = float4(boxSize.x(), boxSize.y(), boxSize.z(), 1.0f);
    textEntity->text = text;
    textEntity->format = TextCentredBothWays;
    textEntity->fontName = font;
    textEntity->rotation = rotation;
    textEntity->dirty = true;

    // Showing needs Q2DVisible to be set. When a container Guid is given, it also needs a found
    // container whose own Q2DVisible is true.
    isVisible = entity->GetBool(Attr::Q2DVisible);
    if (!isVisible) return;
    bool named = false;
    RefPtr<Game::Entity> container = FindContainer(named);
    if (!named) {
        SetShown(true);
    } else if (container.IsValid() && container->GetBool(Attr::Q2DVisible)) {
        SetShown(true);
    } else {
        // Inside a hidden or missing container the text waits until a show request finds
        // the container shown.
        isVisible = false;
    }
}

void TextProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    // Only a text this property attached is removed. If the stage is already gone, the reference
    // is simply dropped below.
    if (isVisible && textEntity.IsValid() && textEntity->IsAttached()) {
        Q2D::Q2DStage* stage = TextWorldStage();
        if (stage != nullptr) stage->RemoveEntity(textEntity.Cast<Q2D::Q2DEntity>());
        isVisible = false;
    }
    textEntity = nullptr;
}

void TextProperty::OnLoad() {}

void TextProperty::OnSave() {
    Game::Property::OnSave();
    // A fade that is cut short by the save ends where it was going.
    Game::Entity* entity = GetEntity().Get();
    // pendingBlend is still set while a fade runs and for one frame after it ends, because
    // OnRender clears it only on the next frame that finds isBlending false.
    if (pendingBlend.IsValid() && entity->HasAttr(Attr::BaseOpacity)) {
        entity->SetInt(Attr::BaseOpacity, OpacityByte(pendingBlend->toValue));
    }
}

void TextProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    const Messaging::MessageId id = msg->GetId();
    if (id == &Q2DGraphicsFeature::SetVisibilityMsg::Id) {
        const bool state = static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
        bool named = false;
        RefPtr<Game::Entity> container = FindContainer(named);
        // The show or hide takes effect only when the container allows it. Q2DVisible records the
        // request either way, so the entity keeps what the script asked for.
        if (!named || (container.IsValid() && container->GetBool(Attr::Q2DVisible))) SetShown(state);
        GetEntity()->SetBool(Attr::Q2DVisible, state);
    } else if (id == &Q2DGraphicsFeature::Blend::Id) {
        // A new Blend replaces any running one, and its fade continues from the text's current
        // alpha.
        pendingBlend = msg.Cast<Q2DGraphicsFeature::Blend>();
        isBlending = true;
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void TextProperty::OnRender() {
    if (isBlending) {
        isBlending = StepBlend();
    } else {
        pendingBlend = nullptr;
    }
}

void TextProperty::SetShown(bool state) {
    Q2D::Q2DStage* stage = TextWorldStage();
    // Without a stage or a built text only a warning is given, but isVisible still takes the
    // requested state.
    if (stage == nullptr || !textEntity.IsValid()) {
        Warning("TextProperty: no stage \"worldstage\" for the text of entity '%s'!\n",
                GetEntity()->GetGuid(Attr::Guid).AsString().AsCharPtr());
    } else if (state && !textEntity->IsAttached()) {
        stage->AttachEntity(textEntity.Cast<Q2D::Q2DEntity>());
    } else if (!state && textEntity->IsAttached()) {
        stage->RemoveEntity(textEntity.Cast<Q2D::Q2DEntity>());
    }
    isVisible = state;
}

bool TextProperty::StepBlend() {
    float value = 0.0f;
    // The fade starts from the text's alpha, or from 1 when there is no text. The value it returns
    // is a percentage, so 50 becomes alpha 0.5.
    if (!StepOpacityFade(pendingBlend.Get(), textEntity.IsValid() ? textEntity->colour.w() : 1.0f, *GetEntity(),
                         value)) {
        return false;
    }
    if (textEntity.IsValid()) {
        // A fading text is drawn black at the fade's opacity.
        textEntity->colour = float4(0.0f, 0.0f, 0.0f, value / 100.0f);
        textEntity->dirty = true;
    }
    return true;
}

// The animation id is ignored; the answer is whether the one running fade has ended.
bool TextProperty::IsAnimationFinished(const Guid&) const { return IsBlendFinished(); }

RefPtr<Game::Entity> TextProperty::FindContainer(bool& named) const {
    const Game::Entity* entity = GetEntity().Get();
    // named is set before any lookup, so callers can tell an absent container attribute apart from
    // a container that was not found.
    named = entity->HasAttr(Attr::Container) && entity->GetGuid(Attr::Container).IsValid();
    if (!named || !EntityManager::HasInstance()) return nullptr;
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, entity->GetGuid(Attr::Container)));
}

}  // namespace Q2DGameFeature
