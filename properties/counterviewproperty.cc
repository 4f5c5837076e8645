/*
 * Shows a counter as two scene texts, a label and its value/maximum, centred on the entity.
 * OnActivate measures the label alone and the label followed by WidestNumbers, creates both texts
 * from that layout and fetches the world stage. OnRender looks up the counter until it is found,
 * rewrites the numbers, attaches the texts while visible and removes them for good once the value
 * equals the maximum. SetVisibilityMsg updates isVisible and Q2DVisible, and a hide detaches the
 * texts. OnDeactivate detaches the texts and drops every reference, so the next activation starts
 * from nothing.
 */
#include "properties/counterviewproperty.h"

#include "db/attr/attributes.h"
#include "foundation/util/guid.h"
#include "game/configmanagerbase.h"
#include "game/entity.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "properties/worldstage.h"
#include "scene2d/scenerenderer.h"
#include "script/countermanager.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::CounterViewProperty, "CVPR", Game::Property)

namespace Q2DGameFeature {

namespace {

// Above every scene picture.
constexpr int32_t TextLayer = 2000000;
constexpr float TextDepth = 20000.0f;
constexpr float BoxWidth = 1024.0f;
constexpr float BoxHeight = 100.0f;

}  // namespace

CounterViewProperty::CounterViewProperty() : isVisible(false) {}

CounterViewProperty::~CounterViewProperty() = default;

void CounterViewProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    Game::Property::RegisterAcceptedMessages();
}

void CounterViewProperty::DeclareAttributes() { Game::Property::DeclareAttributes(); }

void CounterViewProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::Render);
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

RefPtr<Q2D::Q2DText> CounterViewProperty::MakeText(const String& font, const float4& colour, const float4& position,
                                                   const String& text) const {
    RefPtr<Q2D::Q2DText> made = Q2D::Q2DText::Create();
    made->fontName = font;
    made->format = 0;
    made->layer = TextLayer;
    made->position = position;
    made->colour = colour;
    made->SetColour(colour);
    made->text = text;
    made->size = float4(BoxWidth, BoxHeight, 0.0f, 1.0f);
    made->dirty = true;
    return made;
}

void CounterViewProperty::OnActivate() {
    Game::Property::OnActivate();
    const Game::Entity* entity = GetEntity().Get();
    isVisible = entity->GetBool(Attr::Q2DVisible);

    String label = DefaultLabel;
    if (entity->HasAttr(Attr::CounterText)) {
        const Guid textId = Guid::FromString(entity->GetString(Attr::CounterText));
        Script::TextsPartner* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
        if (textId.IsValid() && texts != nullptr) label = texts->GetText(textId);
    }
    String font = DefaultFont;
    if (entity->HasAttr(Attr::Font) && !entity->GetString(Attr::Font).IsEmpty()) font = entity->GetString(Attr::Font);
    // The two trailing spaces belong to the measured label, so the value text starts after that
    // gap.
    label = label + "  ";

    // Laid out as if the numbers were the widest expected ones.
    Q2D::SceneRenderer* renderer = Q2D::SceneRenderer::Get();
    const float2 box(BoxWidth, BoxHeight);
    // The z of MeasureText's result is used as the width and w as the height.
    const float labelWidth = renderer->MeasureText(float2(0.0f, 0.0f), box, 0, font, label).z();
    const float4 whole = renderer->MeasureText(float2(0.0f, 0.0f), box, 0, font, label + WidestNumbers);
    const float width = whole.z();
    const float height = whole.w();

    float4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    if (auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::Find("ConfigManager"))) {
        if (config->HasAttr("texts", "defaultColour")) {
            const float4 bytes = config->GetFloat4("texts", "defaultColour");
            // The configured colour holds 0–255 components and is scaled to 0–1, so (255, 128, 0,
            // 255) becomes (1, about 0.502, 0, 1).
            colour = float4(bytes.x() / 255.0f, bytes.y() / 255.0f, bytes.z() / 255.0f, bytes.w() / 255.0f);
        }
    }
    const float4 place = entity->GetMatrix44(Attr::Transform).get_position();
    // The texts are raised by a quarter of the measured height; with a height of 40 and a place at
    // y 300, the top is 290.
    const float top = place.y() - height / 4.0f;
    // The label starts half the full width left of the entity, so label plus widest numbers are
    // centred. With x 512, width 300 and labelWidth 200, the label starts at 362 and the value at
    // 562.
    labelText = MakeText(font, colour, float4(place.x() - width / 2.0f, top, TextDepth, 1.0f), label);
    valueText = MakeText(font, colour, float4(place.x() + labelWidth - width / 2.0f, top, TextDepth, 1.0f), "");
    // If no stage is returned, OnRender never attaches the texts.
    worldStage = WorldStage();
}

void CounterViewProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    RemoveFromStage(labelText);
    RemoveFromStage(valueText);
    // Clearing the counter makes OnRender look it up again after the next activation.
    counter = nullptr;
    labelText = nullptr;
    valueText = nullptr;
    worldStage = nullptr;
}

void CounterViewProperty::OnLoad() {}

void CounterViewProperty::OnBeginFrame() {}

void CounterViewProperty::RemoveFromStage(const RefPtr<Q2D::Q2DText>& text) {
    // Removal happens only for an attached text with a stage present, so repeated calls do
    // nothing.
    if (text.IsValid() && text->IsAttached() && worldStage.IsValid()) worldStage->RemoveEntity(text.Cast<Q2D::Q2DEntity>());
}

void CounterViewProperty::OnRender() {
    // The lookup is retried every frame until it yields a counter, because the manager or the
    // counter may not exist at activation.
    if (!counter.IsValid() && CounterManager::HasInstance() && GetEntity()->HasAttr(Attr::Counter)) {
        counter = CounterManager::Instance()->GetCounter(GetEntity()->GetGuid(Attr::Counter));
    }
    // Once labelText has been cleared on completion, every later frame stops here until
    // reactivation.
    if (!isVisible || !counter.IsValid() || !labelText.IsValid() || !valueText.IsValid()) return;
    const String value = String::FromInt(counter->GetValue());
    const String maximum = String::FromInt(counter->GetMaximum());
    valueText->text = value + "/" + maximum;
    valueText->dirty = true;
    if (worldStage.IsValid()) {
        // Attaching whenever a text is detached brings back texts that a hide removed, on the
        // first frame after a show.
        if (!labelText->IsAttached()) worldStage->AttachEntity(labelText.Cast<Q2D::Q2DEntity>());
        if (!valueText->IsAttached()) worldStage->AttachEntity(valueText.Cast<Q2D::Q2DEntity>());
    }
    // The numbers are compared as strings, so "20" and "20" match, while a value above the maximum
    // ("21" against "20") does not.
    if (value == maximum) {
        // Done: the display goes away for good.
        RemoveFromStage(labelText);
        RemoveFromStage(valueText);
        // Only labelText is cleared; that alone is enough for the early return above.
        labelText = nullptr;
    }
}

void CounterViewProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
        isVisible = static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
        // Storing the flag lets the next OnActivate start with the same visibility.
        GetEntity()->SetBool(Attr::Q2DVisible, isVisible);
        if (!isVisible) {
            // A show does not attach anything here; OnRender attaches the texts on the next frame.
            RemoveFromStage(labelText);
            RemoveFromStage(valueText);
        }
    } else {
        Game::Property::HandleMessage(msg);
    }
}

}  // namespace Q2DGameFeature
