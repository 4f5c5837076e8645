/*
 * Shows a cursor-following popup label for a hotspot. ShowPopup, called at activation, builds the
 * hidden label and finds the frame elements. OnMouseIn shows the label and frame, restarts the
 * fade and attaches the label. UpdatePopup, run each begin-frame, moves the label to the cursor,
 * steps its fade and lays out the frame around the measured text. OnMouseOut hides everything,
 * zeroes the label's alpha and detaches it. popupFadeTime set to -1 marks a finished fade.
 */
#include "properties/hotspotpopuppropertybase.h"

#include "db/attr/attributes.h"
#include "properties/gameframetime.h"
#include "properties/worldstage.h"
#include "render/input/inputserver.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/textspartner.h"

namespace {

constexpr int32_t LabelDrawOrder = 2000000;
constexpr int32_t QuadDrawOrder = 900000;
constexpr float LabelDepth = 20000.0f;
// The label's right end stands this far left of the cursor, its top this far below it.
constexpr float CursorGapX = 50.0f;
constexpr float CursorGapY = 40.0f;
// The side edges stand this far out from the text.
constexpr float EdgeMargin = 45.0f;

// The order must match the Piece enum (Left, Right, Bottom, Top, Quad), because elements are
// stored by that index.
const char* const PieceIds[] = {"popup_background_left", "popup_background_right", "popup_background_bottom",
                                "popup_background_top", "popup_background_quad"};

}  // namespace

HotSpotPopupPropertyBase::HotSpotPopupPropertyBase() = default;

HotSpotPopupPropertyBase::~HotSpotPopupPropertyBase() = default;

void HotSpotPopupPropertyBase::OnActivate() {
    HotSpotPropertyBase::OnActivate();
    ShowPopup();
}

void HotSpotPopupPropertyBase::OnDeactivate() {
    // Running the mouse-out first detaches the label and hides the pieces while they are still
    // held.
    OnMouseOut();
    for (RefPtr<Script::ScreenElement>& piece : pieces) piece = nullptr;
    HotSpotPropertyBase::OnDeactivate();
}

void HotSpotPopupPropertyBase::OnBeginFrame() {
    UpdatePopup();
    HotSpotPropertyBase::OnBeginFrame();
}

void HotSpotPopupPropertyBase::ShowPopup() {
    RefPtr<Q2D::Q2DText> label = Q2D::Q2DText::Create();
    const Game::Entity* entity = GetEntity().Get();
    const String id = entity->HasAttr(Attr::PopUpMessage) ? entity->GetString(Attr::PopUpMessage) : String();
    // Each early return leaves popupTextEntity null, so mouse in, mouse out and UpdatePopup all do
    // nothing for this hotspot.
    if (id.IsEmpty()) return;
    auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    if (texts == nullptr) return;
    const String text = texts->GetText(Guid::FromString(id));
    // A text id the table does not know gives no popup.
    if (text == texts->GetNotFoundText()) return;

    popupText = text;
    label->text = popupText;
    label->fontName = "default";
    label->size = float4(TextBoxWidth, TextBoxHeight, 0.0f, 1.0f);
    label->colour = float4(1.0f, 1.0f, 1.0f, 1.0f);
    label->format = 0;
    label->layer = LabelDrawOrder;
    label->position = float4(0.0f, 0.0f, LabelDepth, 1.0f);
    // The label stays hidden and detached until the mouse enters.
    label->SetVisible(false);
    label->dirty = true;
    popupTextEntity = label;

    if (auto* screen = Script::Partners::FindAs<Script::PlayScreenPartner>("QuarvelWorldPlayScreenView")) {
        for (int i = 0; i < NumPieces; i++) pieces[i] = screen->FindViewElement("buttons", PieceIds[i]);
    }
    // The background quad's draw order of 900000 puts it below the label's 2000000.
    if (pieces[Quad].IsValid()) pieces[Quad]->SetDrawOrder(QuadDrawOrder);
}

void HotSpotPopupPropertyBase::SetPiecesVisible(bool visible) {
    for (RefPtr<Script::ScreenElement>& piece : pieces) {
        if (piece.IsValid()) piece->SetVisible(visible);
    }
}

void HotSpotPopupPropertyBase::OnMouseIn() {
    // A label that is already visible keeps its running fade instead of restarting it.
    if (!popupTextEntity.IsValid() || popupTextEntity->IsVisible()) return;
    popupTextEntity->text = popupText;
    popupTextEntity->SetVisible(true);
    popupTextEntity->dirty = true;
    SetPiecesVisible(true);
    popupFadeTime = 0.0f;
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    if (stage != nullptr && !popupTextEntity->IsAttached()) stage->AttachEntity(popupTextEntity.Cast<Q2D::Q2DEntity>());
}

void HotSpotPopupPropertyBase::OnMouseOut() {
    if (!popupTextEntity.IsValid()) return;
    popupTextEntity->SetVisible(false);
    SetPiecesVisible(false);
    // Left to Top covers Left, Right, Bottom and Top by enum order, and leaves out Quad.
    for (int i = Left; i <= Top; i++) {
        if (pieces[i].IsValid()) pieces[i]->SetColor(float4(1.0f, 1.0f, 1.0f, 0.0f));
    }
    if (pieces[Quad].IsValid()) pieces[Quad]->SetColor(float4(0.34f, 0.5f, 0.4f, 0.0f));
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    if (popupTextEntity->IsAttached()) {
        // Zeroing the alpha makes the next show start transparent.
        popupTextEntity->colour.w() = 0.0f;
        popupTextEntity->dirty = true;
        if (stage != nullptr) stage->RemoveEntity(popupTextEntity.Cast<Q2D::Q2DEntity>());
    }
}

float4 HotSpotPopupPropertyBase::Measure(float x, float y) const {
    auto* fonts = Script::Partners::FindAs<Script::FontPartner>("FontManager");
    // Without a font manager the width is 0, so the label's left edge sits 50 pixels left of the
    // cursor.
    if (fonts == nullptr) return float4(x, y, 0.0f, 0.0f);
    return fonts->MeasureText(x, y, TextBoxWidth, TextBoxHeight, popupTextEntity->format, popupText,
                              popupTextEntity->fontName);
}

void HotSpotPopupPropertyBase::UpdatePopup() {
    if (!popupTextEntity.IsValid()) return;
    Q2D::Q2DText* label = popupTextEntity.Get();
    float2 mouse(0.0f, 0.0f);
    if (Input::InputServer::HasInstance() && Input::InputServer::Instance()->GetDefaultMouse().IsValid()) {
        mouse = Input::InputServer::Instance()->GetDefaultMouse()->GetPixelPosition();
    }
    const float w = Measure(0.0f, 0.0f).z();
    // With the mouse at (600, 300) and a width of 120, the label is placed at (430, 340).
    label->position = float4(mouse.x() - CursorGapX - w, mouse.y() + CursorGapY, 0.0f, 1.0f);
    label->dirty = true;

    // A time of -1 means the fade is done; it stays there until OnMouseIn resets it to 0.
    if (label->IsVisible() && popupFadeTime != -1.0f) {
        const float dt = Q2DGameFeature::GameFrameTime();
        popupFadeTime += dt;
        // After 0.25 s of game time the alpha is 0.5; past 0.5 s it is clamped to 1.
        float alpha = popupFadeTime / FadeSeconds;
        if (alpha > 1.0f) {
            alpha = 1.0f;
            popupFadeTime = -1.0f;
        }
        label->colour.w() = alpha;
        label->dirty = true;
    }

    // The frame is laid out only while the label is on the stage.
    if (!label->IsAttached()) return;
    const float4 extent = Measure(label->position.x(), label->position.y());
    const float tx = extent.x(), ty = extent.y(), tw = extent.z(), th = extent.w();
    Script::ScreenElement* left = pieces[Left].Get();
    Script::ScreenElement* right = pieces[Right].Get();
    Script::ScreenElement* top = pieces[Top].Get();
    Script::ScreenElement* bottom = pieces[Bottom].Get();
    Script::ScreenElement* quad = pieces[Quad].Get();
    const float a = label->colour.w();
    // The frame hangs on the side edges; without both there is nothing to lay out.
    if (left != nullptr && right != nullptr) {
        // The side pieces are centred vertically on the text, 45 pixels out from each end.
        left->SetPosition(float2(tx - EdgeMargin, ty + th / 2.0f));
        right->SetPosition(float2(tx + tw + EdgeMargin, ty + th / 2.0f));
        const float2 l = left->GetPosition();
        const float2 lSize = left->GetSize();
        const float span = right->GetPosition().x() - l.x();
        if (top != nullptr) {
            // The top spans between the side centres less 5 on each side: with a span of 300 it is
            // 290 wide, centred 150 right of the left centre.
            top->SetSize(float2(span - 10.0f, top->GetSize().y()));
            top->SetPosition(float2(l.x() + 5.0f + top->GetSize().x() / 2.0f, l.y() + 1.0f - lSize.y() / 2.0f));
        }
        if (bottom != nullptr) {
            // The bottom takes the top's height when a top exists.
            bottom->SetSize(float2(span - 10.0f, top != nullptr ? top->GetSize().y() : bottom->GetSize().y()));
            bottom->SetPosition(float2(l.x() + 5.0f + bottom->GetSize().x() / 2.0f, l.y() - 1.0f + lSize.y() / 2.0f));
        }
        if (quad != nullptr && top != nullptr && bottom != nullptr) {
            // The quad fills the full span from the left centre, and vertically from the top's
            // centre to the bottom's.
            quad->SetSize(float2(span, bottom->GetPosition().y() - top->GetPosition().y()));
            quad->SetPosition(float2(l.x() + quad->GetSize().x() / 2.0f, top->GetPosition().y() + quad->GetSize().y() / 2.0f));
        }
    }
    for (int i = Left; i <= Top; i++) {
        if (pieces[i].IsValid()) pieces[i]->SetColor(float4(1.0f, 1.0f, 1.0f, a));
    }
    // The quad's alpha is 0.42 times the label's, so it fades in with the label.
    if (quad != nullptr) quad->SetColor(float4(0.36f, 0.26f, 0.47f, 0.42f * a));
}
