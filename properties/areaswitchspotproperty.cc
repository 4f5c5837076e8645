/*
 * Drives a spot that switches to another level. Mouse-in and mouse-out show or hide the spot's
 * picture through SetHighlighted, and they put up or take down the title and the play screen's
 * shared tooltip through ShowTitle. A click hands Q2DTargetScreen to the base game unit. A
 * HighLight starts a hint that OnBeginFrame ends after HintSeconds of game time. OnActivate finds
 * the tooltip element, records its default size and builds the title, and OnDeactivate takes them
 * down. tooltipShown marks the spot that currently owns the shared tooltip.
 */
#include "properties/areaswitchspotproperty.h"

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "game/basegamefeatureunit.h"
#include "game/categorymanager.h"
#include "game/configmanagerbase.h"
#include "game/entity.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/spotpulse.h"
#include "properties/worldstage.h"
#include "render/input/inputserver.h"
#include "script/actions/setenable.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/textspartner.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGameFeature::AreaSwitchSpotProperty, "ASSP", Game::Property)

namespace Q2DGameFeature {

namespace {

constexpr float PulsePeriod = 3.5f;
// Game seconds a HighLight hint lasts, measured against GameTime in OnBeginFrame.
constexpr double HintSeconds = 4.0;
// The title is centred both ways in its box, in front of the scene and the interface.
constexpr int32_t TitleFormat = 10;
// The tooltip element gets the same draw order in OnActivate.
constexpr int32_t TitleDrawOrder = 2000000;
// Room left and right of the title inside the tooltip.
constexpr float TitleMargin = 40.0f;
const char* const LevelsTable = "_Instance_Levels";

// Yields (0, 0) without an input server or a default mouse, so the title still gets a position.
float2 MousePosition() {
    if (!Input::InputServer::HasInstance() || !Input::InputServer::Instance()->GetDefaultMouse().IsValid()) {
        return float2(0.0f, 0.0f);
    }
    return Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition();
}


double GameTime() { return GameTimeSource::HasInstance() ? GameTimeSource::Instance()->GetTime() : 0.0; }

// Null when there is no ConfigManager or it is not a ConfigManagerBase. Callers then keep their
// defaults.
ConfigManagerBase* Config() { return dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager")); }

}  // namespace

const float2 AreaSwitchSpotProperty::DefaultTooltipSize(200.0f, 60.0f);

AreaSwitchSpotProperty::AreaSwitchSpotProperty()
    : pulseFactor(1.0f),
      pulseTime(0.0f),
      pulsePeriod(PulsePeriod),
      isHighlighted(false),
      highlightStartTime(0.0),
      isHintHighlighted(false),
      tooltipDefaultSize(DefaultTooltipSize),
      tooltip(nullptr),
      tooltipShown(false),
      tooltipSize(DefaultTooltipSize),
      tooltipPosition(0.0f, 0.0f) {}

AreaSwitchSpotProperty::~AreaSwitchSpotProperty() = default;

void AreaSwitchSpotProperty::RegisterAcceptedMessages() {
    RegisterMessage(Q2DInputFeature::MouseIn::Id);
    RegisterMessage(Q2DInputFeature::MouseOut::Id);
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Actions::SetEnable::Id);
    RegisterMessage(Q2DGameFeature::HighLight::Id);
    Game::Property::RegisterAcceptedMessages();
}

void AreaSwitchSpotProperty::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    if (CategoryManager::HasInstance()) CategoryManager::Instance()->AddAttr(Attr::Q2DTargetScreen);
}

void AreaSwitchSpotProperty::RegisterFrameCallbacks() {
    GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
}

float2 AreaSwitchSpotProperty::GetTooltipSize() const { return tooltip != nullptr ? tooltip->GetSize() : tooltipSize; }

void AreaSwitchSpotProperty::SetTooltipSize(const float2& size) {
    tooltipSize = size;
    if (tooltip != nullptr) tooltip->SetSize(size);
}

void AreaSwitchSpotProperty::SetTooltipVisible(bool visible) {
    if (tooltip != nullptr) tooltip->SetVisible(visible);
}

// tooltip is a plain pointer borrowed from tooltipElement, which holds the reference. The default
// size is read before any widening by ShowTitle.
void AreaSwitchSpotProperty::OnActivate() {
    auto* screen = Script::Partners::FindAs<Script::PlayScreenPartner>("QuarvelWorldPlayScreenView");
    if (screen != nullptr) tooltipElement = screen->FindViewElement("buttons", "switchlevel_tooltip");
    tooltip = tooltipElement.Get();
    tooltipDefaultSize = tooltip != nullptr ? tooltip->GetSize() : DefaultTooltipSize;
    tooltipSize = tooltipDefaultSize;

    Game::Property::OnActivate();
    RegisterFrameCallbacks();
    // Starts with the picture hidden and the pulse reset.
    SetHighlighted(false);
    titleText = CreateTitleText();
    if (tooltip != nullptr) tooltip->SetDrawOrder(titleText->layer);
}

void AreaSwitchSpotProperty::OnDeactivate() {
    // ShowTitle runs before titleText is cleared, because it returns at once without a title. The
    // shared tooltip is hidden and reset to its default size, since it outlives the level.
    Game::Property::OnDeactivate();
    ShowTitle(false);
    titleText = nullptr;
    tooltip = nullptr;
    tooltipElement = nullptr;
}

// Finds the first row of _Instance_Levels whose Name equals the target. Its NormalName holds the
// title's guid as a string, and the texts manager turns that guid into the text. Any missing piece
// yields "".
String AreaSwitchSpotProperty::GetTargetLevelTitle() const {
    const Game::Entity* entity = GetEntity().Get();
    const String target = entity->HasAttr(Attr::Q2DTargetScreen) ? entity->GetString(Attr::Q2DTargetScreen) : String();
    if (target.IsEmpty() || !Db::DbServer::HasInstance() || !Db::DbServer::Instance()->HasGameDatabase()) return "";
    const RefPtr<Db::Database>& world = Db::DbServer::Instance()->GetGameDatabase();
    if (!world->HasTable(LevelsTable)) return "";
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(world);
    reader->SetTableName(LevelsTable);
    if (!reader->Open()) return "";
    Guid titleId;
    bool found = false;
    // The loop stops at the first matching row; later duplicates are never read.
    for (int32_t row = 0; row < reader->GetNumRows() && !found; row++) {
        reader->SetCurrentRow(row);
        if (reader->GetString(Attr::Name) != target) continue;
        found = true;
        const String normalName = reader->GetString(Attr::NormalName);
        // An empty NormalName leaves titleId invalid, so the title is "".
        if (!normalName.IsEmpty()) titleId = Guid::FromString(normalName.AsCharPtr());
    }
    reader->Close();
    if (!titleId.IsValid()) return "";
    Script::TextsPartner* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    return texts != nullptr ? texts->GetText(titleId) : String();
}

RefPtr<Q2D::Q2DText> AreaSwitchSpotProperty::CreateTitleText() {
    String font = "default";
    // The configured colour is on a 0–255 scale and is divided by 255 below. The default is opaque
    // white.
    float4 colour(255.0f, 255.0f, 255.0f, 255.0f);
    if (ConfigManagerBase* config = Config()) {
        if (config->HasAttr("switchspot", "text_font")) font = config->GetString("switchspot", "text_font");
        if (config->HasAttr("switchspot", "text_colour")) colour = config->GetFloat4("switchspot", "text_colour");
    }
    const float2 mouse = MousePosition();
    const float2 box = GetTooltipSize();
    RefPtr<Q2D::Q2DText> text = Q2D::Q2DText::Create();
    text->text = GetTargetLevelTitle();
    text->fontName = font;
    text->colour = float4(colour.x() / 255.0f, colour.y() / 255.0f, colour.z() / 255.0f, colour.w() / 255.0f);
    text->size = float4(box.x(), box.y(), 0.0f, 1.0f);
    text->format = TitleFormat;
    text->layer = TitleDrawOrder;
    // A starting place only; OnBeginFrame overwrites position and size every frame.
    text->position = float4(mouse.x() + 60.0f, mouse.y() + 30.0f, 20000.0f, 1.0f);
    text->dirty = true;
    return text;
}

void AreaSwitchSpotProperty::ShowTitle(bool show) {
    if (!titleText.IsValid()) return;
    Q2D::Q2DStage* stage = WorldStage();
    if (show) {
        if (auto* fonts = Script::Partners::FindAs<Script::FontPartner>("FontManager")) {
            // The text is measured in a 1024×768 area, and the z of the result is used as the
            // text's width.
            const float4 extent = fonts->MeasureText(0.0f, 0.0f, 1024.0f, 768.0f, TitleFormat, titleText->text,
                                                     titleText->fontName);
            // Example: a default width of 200 and a text 180 wide give 220 ≥ 200, so the tooltip
            // widens to 220 and keeps its default height.
            if (extent.z() + TitleMargin >= tooltipDefaultSize.x()) {
                SetTooltipSize(float2(extent.z() + TitleMargin, tooltipDefaultSize.y()));
            }
        }
        // The tooltip is shown and claimed only when this call attaches the title. Without a
        // stage, neither appears.
        if (!titleText->IsAttached() && stage != nullptr) {
            stage->AttachEntity(titleText.Cast<Q2D::Q2DEntity>());
            SetTooltipVisible(true);
            tooltipShown = true;
        }
    } else {
        if (titleText->IsAttached() && stage != nullptr) stage->RemoveEntity(titleText.Cast<Q2D::Q2DEntity>());
        // The tooltip goes with the title also when the title has left the stage already (a
        // level unloaded empties its stage before its entities are deactivated): it belongs
        // to the play screen, which outlives the level.
        if (tooltipShown) {
            SetTooltipVisible(false);
            SetTooltipSize(tooltipDefaultSize);
            tooltipShown = false;
        }
    }
}

void AreaSwitchSpotProperty::SetHighlighted(bool on) {
    isHighlighted = on;
    if (!on) {
        pulseFactor = 1.0f;
        pulseTime = 0.0f;
    }
    // The picture is shown or hidden through the entity's own dispatcher, so the entity's other
    // properties carry out the visibility change. Turning the highlight off also resets the pulse,
    // so the next highlight starts from factor 1.
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->visible = on;
    GetEntity()->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
}

void AreaSwitchSpotProperty::OnMouseIn() {
    ShowTitle(true);
    SetHighlighted(true);
}

void AreaSwitchSpotProperty::OnMouseOut() {
    SetHighlighted(false);
    ShowTitle(false);
}

void AreaSwitchSpotProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DInputFeature::MouseIn::Id)) {
        OnMouseIn();
    } else if (msg->CheckId(Q2DInputFeature::MouseOut::Id)) {
        OnMouseOut();
    } else if (msg->CheckId(Q2DInputFeature::Clicked::Id)) {
        const Game::Entity* entity = GetEntity().Get();
        // A spot without a target, or a game without a base unit, ignores the click.
        const String target = entity->HasAttr(Attr::Q2DTargetScreen) ? entity->GetString(Attr::Q2DTargetScreen) : String();
        // The switch itself happens at the end of the frame. The title and its tooltip go
        // now, so that the loading screen's picture of the last frame does not show them.
        if (!target.IsEmpty() && BaseGameFeatureUnit::HasInstance()) {
            ShowTitle(false);
            BaseGameFeatureUnit::Instance()->SetLevelToSwitch(target);
        }
    } else if (msg->CheckId(Q2DGameFeature::HighLight::Id)) {
        SetHighlighted(true);
        // Marks a hint: OnBeginFrame draws no tooltip for it and turns the highlight off after
        // HintSeconds.
        isHintHighlighted = true;
        highlightStartTime = GameTime();
    } else if (msg->CheckId(Actions::SetEnable::Id)) {
        // Accepted so that enabling the spot reaches it; the input property keeps the state.
    } else {
        Game::Property::HandleMessage(msg);
    }
}

// Runs only after OnActivate has built the title. Positions are worked out every frame, also while
// the tooltip is down.
void AreaSwitchSpotProperty::OnBeginFrame() {
    if (titleText.IsValid()) {
        const float2 mouse = MousePosition();
        const float2 size = GetTooltipSize();
        const float tw = size.x();
        const float th = size.y();
        // Near the right edge the tooltip goes to the left of the cursor.
        float px = mouse.x() > 700.0f ? mouse.x() - tw + 80.0f : mouse.x() + tw / 2.0f + 50.0f;
        float py = mouse.y() - th / 2.0f + 20.0f;
        // Example: a mouse y of 40 with th 60 gives 40 − 30 + 20 = 30, which is below 50, so py
        // becomes 130.
        if (py < 50.0f) py += 100.0f;
        tooltipPosition = float2(px, py);
        if (tooltip != nullptr) {
            // The play screen has one tooltip for every spot: only the spot that shows it
            // places and draws it. Drawing files the element's record whether it is hidden or
            // not, so a clicked spot, still highlighted while its level is left, must not
            // draw the hidden tooltip.
            if (tooltipShown) {
                tooltip->SetPosition(tooltipPosition);
                // A hint pulse shows no tooltip.
                if (isHighlighted && !isHintHighlighted) tooltip->Render();
            }
        }
        // The title's box is centred on (px, py), the same point the tooltip is placed at.
        titleText->position = float4(px - tw / 2.0f, py - th / 2.0f, 0.0f, 1.0f);
        titleText->size = float4(tw, th, 0.0f, 1.0f);
        titleText->dirty = true;
    }
    if (isHighlighted) {
        // SpotPulse advances pulseTime by itself and tints the entity. The factor it returns is
        // only stored for GetPulseFactor.
        pulseFactor = SpotPulse::StepAndTint(pulseTime, pulsePeriod, *GetEntity());
    }
    if (isHintHighlighted && GameTime() - highlightStartTime >= HintSeconds) {
        SetHighlighted(false);
        isHintHighlighted = false;
    }
}

}  // namespace Q2DGameFeature
