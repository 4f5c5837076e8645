/*
 * Runs a button entity made of up to four world-stage pictures (normal, over, clicked, disabled)
 * and an optional caption. OnActivate builds the pictures, then ApplySkipValue restores a stored
 * charge, then BuildCaption adds the text; the later steps use the flags and fill geometry that
 * the earlier ones set. When enabled, a click goes to the mini-games manager and starts a click
 * sound. Visibility and enable messages change the pictures and mirror the state into Q2DVisible
 * and Q2DEnabled. A "Skip" button charges while visible: OnBeginFrame grows the fill picture, and
 * saves store the share reached in SkipValue.
 */
#include "properties/buttonproperty.h"

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/configmanagerbase.h"
#include "game/entity.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/gameframetime.h"
#include "properties/worldstage.h"
#include "script/actions/setenable.h"
#include "script/actions/sethidden.h"
#include "script/actions/setvisible.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "script/partners/textspartner.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::ButtonProperty, "BUTT", Game::Property)

namespace Q2DGameFeature {

namespace {

// Horizontally and vertically centred in the box.
constexpr int32_t CentredBothWays = 10;
// Serves both as the placeholder when there is no texts manager and as the marker that stops
// BuildCaption from placing a caption.
const char* const NotFoundText = "!TEXT ID NOT FOUND!";
const char* const DefaultClickSound = "click_button";

// Read once in the constructor, where it picks CheatChargeTime over ChargeTime.
bool Cheats() {
    auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    return ui != nullptr && ui->IsCheatsEnabled();
}

// Yields an empty string when the entity lacks the attribute, so callers need no HasAttr check.
String NonEmptyString(const Game::Entity* entity, const Attr::AttrId& id) {
    return entity->HasAttr(id) ? entity->GetString(id) : String();
}

}  // namespace

ButtonProperty::ButtonProperty()
    : hasFillGeometry(false),
      isEnabled(false),
      isVisible(false),
      isCharging(false),
      chargeTime(Cheats() ? CheatChargeTime : ChargeTime),
      chargeElapsed(0.0f),
      chargeFrom(0),
      skipValue(0) {
    for (int32_t i = 0; i < 4; i++) {
        fillUVs[i] = float2(0.0f, 0.0f);
        fillCorners[i] = float4(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

ButtonProperty::~ButtonProperty() = default;

void ButtonProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
    RegisterMessage(Actions::SetVisible::Id);
    RegisterMessage(Actions::SetHidden::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DInputFeature::MouseIn::Id);
    RegisterMessage(Q2DInputFeature::MouseOut::Id);
    Game::Property::RegisterAcceptedMessages();
}

void ButtonProperty::RegisterFrameCallbacks() { GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame); }

void ButtonProperty::OnActivate() {
    Game::Property::OnActivate();
    BuildImages();
    ApplySkipValue();
    BuildCaption();
    const Game::Entity* entity = GetEntity().Get();
    if (entity->HasAttr(Attr::Sound)) clickSound = entity->GetString(Attr::Sound);
}

void ButtonProperty::OnLoad() {}

void ButtonProperty::OnRender() {}

// --- the pictures ---------------------------------------------------------------------------

RefPtr<Q2D::Q2DEntity> ButtonProperty::MakeImage(const Attr::AttrId& attr, float depth, bool visible) {
    // Without the attribute, or with an empty model name, no picture is made and a null reference
    // is returned. Show and ReleaseImage accept that null.
    const Game::Entity* entity = GetEntity().Get();
    const String model = NonEmptyString(entity, attr);
    if (model.IsEmpty()) return RefPtr<Q2D::Q2DEntity>();
    RefPtr<Q2D::Q2DEntity> image = Q2D::Q2DEntity::Create();
    image->SetModelName(model);
    matrix44 transform = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform) : matrix44();
    float4 position = transform.get_position();
    // The depth replaces the Transform's z, so the four pictures stack by their depth constants at
    // the same x and y.
    position.z() = depth;
    transform.set_position(position);
    image->SetTransform(transform);
    if (Q2D::Q2DStage* stage = WorldStage()) {
        stage->AttachEntity(image);
    } else {
        // Without the stage the picture is still returned, only unattached.
        Warning("ButtonProperty: no stage \"worldstage\" for the pictures of button '%s'.\n",
                NonEmptyString(entity, Attr::Name).AsCharPtr());
    }
    image->SetVisible(visible);
    return image;
}

void ButtonProperty::TakeFillGeometry(const RefPtr<Q2D::Q2DEntity>& image) {
    // Copies the four texture coordinates and corners of the picture's model. BuildImages calls it
    // for the normal picture and then for the disabled one, so the disabled picture's geometry
    // wins when both have a model.
    if (!image.IsValid() || !image->GetModel().IsValid()) return;
    const RefPtr<Q2D::Q2DModel>& model = image->GetModel();
    for (int32_t i = 0; i < 4; i++) {
        fillUVs[i] = model->GetTextureCoord(i);
        fillCorners[i] = model->GetCorner(i);
    }
    hasFillGeometry = true;
}

void ButtonProperty::ApplyFillGeometry(const float2 uvs[4], const float4 corners[4]) {
    const RefPtr<Q2D::Q2DEntity>& fill = GetFillImage();
    if (!fill.IsValid()) return;
    fill->SetCorners(corners);
    fill->SetUVs(uvs);
}

void ButtonProperty::Show(const RefPtr<Q2D::Q2DEntity>& image, bool visible) {
    if (image.IsValid()) image->SetVisible(visible);
}

void ButtonProperty::ReleaseImage(RefPtr<Q2D::Q2DEntity>& image) {
    if (!image.IsValid()) return;
    // Detached only when it is on a stage that can be found. The reference is cleared in every
    // case.
    if (image->IsAttached()) {
        if (Q2D::Q2DStage* stage = WorldStage()) stage->RemoveEntity(image);
    }
    image = nullptr;
}

void ButtonProperty::BuildImages() {
    const Game::Entity* entity = GetEntity().Get();
    // A missing Q2DVisible or Q2DEnabled column counts as false. The normal picture starts shown
    // only when the button is visible and enabled, the disabled picture when it is visible but not
    // enabled, and over and clicked start hidden.
    isVisible = entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible);
    isEnabled = entity->HasAttr(Attr::Q2DEnabled) && entity->GetBool(Attr::Q2DEnabled);
    clickedImage = MakeImage(Attr::Q2DClickedGraphics, ClickedDepth, false);
    normalImage = MakeImage(Attr::Q2DGraphics, NormalDepth, isVisible && isEnabled);
    TakeFillGeometry(normalImage);
    overImage = MakeImage(Attr::Q2DOverGraphics, OverDepth, false);
    disabledImage = MakeImage(Attr::Q2DDisabledGraphics, DisabledDepth, isVisible && !isEnabled);
    TakeFillGeometry(disabledImage);
}

void ButtonProperty::ApplySkipValue() {
    Game::Entity* entity = GetEntity().Get();
    chargeFrom = 0;
    // Only a button whose ButtonType is "Skip" charges. The stored share below can still mark it
    // as already done.
    if (entity->HasAttr(Attr::ButtonType) && entity->GetString(Attr::ButtonType) == "Skip") isCharging = true;
    if (!entity->HasAttr(Attr::SkipValue)) return;
    // A negative share counts as none, also for what a later save adds to it.
    skipValue = entity->GetInt(Attr::SkipValue) < 0 ? 0 : entity->GetInt(Attr::SkipValue);
    // Example: a stored 40 shows the fill at 0.4, and GetChargeLeft leaves 60 % of chargeTime. A
    // value of 100 or more means the charge is complete, and the button starts enabled and not
    // charging.
    if (skipValue >= 1 && skipValue <= 99) {
        // A charge begun on an earlier visit goes on from the share reached, at the same pace.
        chargeFrom = skipValue;
        Show(disabledImage, isVisible);
        ShowCharged(float(chargeFrom) / 100.0f);
    } else if (skipValue >= 100) {
        if (isVisible) Show(normalImage, true);
        Show(disabledImage, false);
        if (entity->HasAttr(Attr::Q2DEnabled)) entity->SetBool(Attr::Q2DEnabled, true);
        isEnabled = true;
        isCharging = false;
    }
}

void ButtonProperty::BuildCaption() {
    const Game::Entity* entity = GetEntity().Get();
    Guid textId;
    const String idText = NonEmptyString(entity, Attr::NormalName);
    // NormalName holds the caption's text guid as a string. Without a valid guid there is no
    // caption.
    if (!idText.IsEmpty()) textId = idText;
    String font = NonEmptyString(entity, Attr::Font);
    if (!textId.IsValid()) return;
    caption = Q2D::Q2DText::Create();
    auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    const String text = texts != nullptr ? texts->GetText(textId) : String(NotFoundText);
    if (text == NotFoundText) return;
    const float4 origin = entity->HasAttr(Attr::Transform) ? entity->GetMatrix44(Attr::Transform).get_position() : float4(0.0f, 0.0f, 0.0f, 0.0f);
    const float4 box = entity->HasAttr(Attr::Q2DInputSize) ? entity->GetFloat4(Attr::Q2DInputSize) : float4(0.0f, 0.0f, 0.0f, 0.0f);
    caption->colour = float4(1.0f, 1.0f, 1.0f, 1.0f);
    caption->position = float4(origin.x(), origin.y(), origin.z(), 1.0f);
    caption->layer = CaptionLayer;
    caption->size = float4(box.x(), box.y(), box.z(), 1.0f);
    caption->text = text;
    // The font is taken from the entity's Font, then from the configuration's default buttonfont,
    // then "default". The caption sits at the Transform's origin in the Q2DInputSize box.
    caption->format = CentredBothWays;
    if (font.IsEmpty()) {
        if (auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"))) {
            if (config->HasAttr("default", "buttonfont")) font = config->GetString("default", "buttonfont");
        }
    }
    caption->fontName = font.IsEmpty() ? String("default") : font;
    caption->dirty = true;
    caption->SetVisible(isVisible);
    // The caption goes on the stage only for a visible button; SetShown attaches it later
    // otherwise.
    if (isVisible) {
        if (Q2D::Q2DStage* stage = WorldStage()) stage->AttachEntity(caption.Cast<Q2D::Q2DEntity>());
    }
}

// --- messages -------------------------------------------------------------------------------

void ButtonProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Message ids are compared by the address of each class's Id.
    const Messaging::MessageId id = msg->GetId();
    if (id == &Q2DInputFeature::Clicked::Id) {
        if (!isEnabled) return;
        // The Clicked message itself is passed on. The sound comes from the Sound attribute, or
        // else from "click_button".
        Script::Partners::Send("MiniGamesManager", msg);
        RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
        effect->name = clickSound.IsEmpty() ? String(DefaultClickSound) : clickSound;
        Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
    } else if (id == &Actions::SetEnable::Id) {
        // Only the flag and the Q2DEnabled column change here; which picture shows is settled by
        // the next SetShown or charge step.
        isEnabled = static_cast<const Actions::SetEnable*>(msg.Get())->state;
        if (GetEntity()->HasAttr(Attr::Q2DEnabled)) GetEntity()->SetBool(Attr::Q2DEnabled, isEnabled);
    } else if (id == &Q2DInputFeature::MouseIn::Id) {
        const Game::Entity* entity = GetEntity().Get();
        // Reads the Q2DVisible column rather than isVisible.
        if (isEnabled && entity->HasAttr(Attr::Q2DVisible) && entity->GetBool(Attr::Q2DVisible)) Show(overImage, true);
    } else if (id == &Q2DInputFeature::MouseOut::Id) {
        Show(overImage, false);
    } else if (id == &Actions::SetVisible::Id) {
        SetShown(true);
    } else if (id == &Actions::SetHidden::Id) {
        SetShown(false);
    } else if (id == &Q2DGraphicsFeature::SetVisibilityMsg::Id) {
        SetShown(static_cast<const Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible);
    } else {
        Game::Property::HandleMessage(msg);
    }
}

// The normal picture follows the state whatever the enabled flag, and the disabled picture lies
// over it while the button is disabled. Hiding takes the caption off the stage and hides every
// picture. Q2DVisible mirrors the state so that it is saved.
void ButtonProperty::SetShown(bool state) {
    Show(normalImage, state);
    isVisible = state;
    Show(disabledImage, state && !isEnabled);
    Q2D::Q2DStage* stage = WorldStage();
    if (state && caption.IsValid()) {
        caption->SetVisible(true);
        if (!caption->IsAttached() && stage != nullptr) stage->AttachEntity(caption.Cast<Q2D::Q2DEntity>());
    } else {
        if (caption.IsValid() && caption->IsAttached() && stage != nullptr) stage->RemoveEntity(caption.Cast<Q2D::Q2DEntity>());
        if (!state) {
            Show(clickedImage, false);
            Show(overImage, false);
            Show(disabledImage, false);
        }
    }
    if (GetEntity()->HasAttr(Attr::Q2DVisible)) GetEntity()->SetBool(Attr::Q2DVisible, state);
}

// --- the charge -----------------------------------------------------------------------------

void ButtonProperty::OnBeginFrame() {
    // While charging and visible, the button shows its clicked picture and is held disabled. When
    // StepCharge reports the end, the charge is complete: the share becomes 100, the button is
    // enabled and the normal picture returns.
    if (!isCharging || !isVisible) return;
    Show(clickedImage, true);
    isEnabled = false;
    if (StepCharge()) return;
    isCharging = false;
    isEnabled = true;
    skipValue = 100;
    Game::Entity* entity = GetEntity().Get();
    // A category without these columns keeps the charge for this visit only.
    if (entity->HasAttr(Attr::SkipValue)) entity->SetInt(Attr::SkipValue, 100);
    if (entity->HasAttr(Attr::Q2DEnabled)) entity->SetBool(Attr::Q2DEnabled, true);
    Show(normalImage, true);
    Show(clickedImage, false);
    Show(disabledImage, false);
}

// Example: a chargeTime of 10 and a chargeFrom of 40 give 10 × 60 / 100 = 6 seconds left.
float ButtonProperty::GetChargeLeft() const { return chargeTime * float(100 - chargeFrom) / 100.0f; }

// share runs from 0 to 1. Example: fill corners from x 0 to x 100 and share 0.4 move the left edge
// to x 40, with its texture coordinates moved alike.
void ButtonProperty::ShowCharged(float share) {
    const RefPtr<Q2D::Q2DEntity>& fill = GetFillImage();
    // Does nothing until a picture with a model has supplied the fill geometry.
    if (!hasFillGeometry || !fill.IsValid() || !fill->GetModel().IsValid()) return;
    float2 uvs[4];
    float4 corners[4];
    for (int32_t i = 0; i < 4; i++) {
        uvs[i] = fillUVs[i];
        corners[i] = fillCorners[i];
    }
    // The left edge (corners 0 and 3) moves that share of the way to the right edge.
    for (int32_t i : {0, 3}) {
        uvs[i].x() = fillUVs[i].x() + (fillUVs[1].x() - fillUVs[0].x()) * share;
        corners[i].x() = fillCorners[i].x() + (fillCorners[1].x() - fillCorners[0].x()) * share;
    }
    ApplyFillGeometry(uvs, corners);
}

bool ButtonProperty::StepCharge() {
    // The whole charge takes chargeTime; a visit that starts from a stored share has only
    // the rest of it to go.
    const float left = GetChargeLeft();
    if (left > chargeElapsed) {
        chargeElapsed += GameFrameTime();
        // Clamped so the fill reaches exactly 1. Example: from 40 with chargeTime 10, elapsed
        // stops at 6, so 0.4 + 0.6 = 1.
        if (chargeElapsed > left) chargeElapsed = left;
        ShowCharged(float(chargeFrom) / 100.0f + chargeElapsed / chargeTime);
        return true;
    }
    // Reached on the frame after the fill is full: the fill goes back to its full geometry,
    // elapsed is reset, and OnBeginFrame completes the charge.
    if (hasFillGeometry) ApplyFillGeometry(fillUVs, fillCorners);
    chargeElapsed = 0.0f;
    return false;
}

// --- saving and leaving ---------------------------------------------------------------------

bool ButtonProperty::ShareReached(int32_t& share) const {
    // Only a charging button whose disabled picture has a model reports a share.
    if (!isCharging || !disabledImage.IsValid() || !disabledImage->GetModel().IsValid()) return false;
    // Counted from the share this visit began with, so every save of the visit stores the
    // same whole and none adds the visit's charge twice.
    share = chargeFrom + int32_t(100.0f * chargeElapsed / chargeTime);
    if (share > 100) share = 100;
    return true;
}

void ButtonProperty::OnSave() {
    Game::Property::OnSave();
    // The visit's charge is counted once: its pictures go with this save.
    int32_t share = 0;
    if (ShareReached(share)) {
        // skipValue takes the share too, so a later ApplySkipValue in the same object starts from
        // it.
        skipValue = share;
        if (GetEntity()->HasAttr(Attr::SkipValue)) GetEntity()->SetInt(Attr::SkipValue, skipValue);
    }
    // The caption stays until OnDeactivate.
    ReleaseImage(normalImage);
    ReleaseImage(overImage);
    ReleaseImage(clickedImage);
    ReleaseImage(disabledImage);
}

void ButtonProperty::OnSaveKeepingLevel() {
    // The world gets the share reached so far while the button goes on charging as it is.
    // The game puts the running SkipValue back after the write, so the save that leaves the
    // level (or a later one) counts the visit's whole charge once.
    int32_t share = 0;
    // Unlike OnSave, skipValue and the pictures are left as they are.
    if (ShareReached(share) && GetEntity()->HasAttr(Attr::SkipValue)) GetEntity()->SetInt(Attr::SkipValue, share);
}

void ButtonProperty::OnDeactivate() {
    Game::Property::OnDeactivate();
    // ReleaseImage accepts the null references that OnSave leaves behind.
    ReleaseImage(normalImage);
    ReleaseImage(overImage);
    ReleaseImage(clickedImage);
    ReleaseImage(disabledImage);
    if (caption.IsValid()) {
        if (caption->IsAttached()) {
            if (Q2D::Q2DStage* stage = WorldStage()) stage->RemoveEntity(caption.Cast<Q2D::Q2DEntity>());
        }
        caption = nullptr;
    }
    for (int32_t i = 0; i < 4; i++) {
        fillUVs[i] = float2(0.0f, 0.0f);
        fillCorners[i] = float4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Cleared so that ShowCharged does nothing until BuildImages supplies the geometry again.
    hasFillGeometry = false;
}

}  // namespace Q2DGameFeature
