/*
 * Runs the play screen's menu and hint buttons on the first window's canvas. OnActivate looks up
 * the talisman, its frame and the hint_fill bar, hides them and records the bar's layout geometry.
 * A left click on the talisman sends a Hint request; when someone handles it, StartRefill animates
 * the bar and disables the button, and CheckRefill, called each frame, re-enables the button once
 * the bar's animator is gone. SetHint messages set the button's visibility and enabled state. The
 * visibility is written to and read back from the HintSave global attribute, with RestoreState
 * retried each frame until it has run.
 */
#include "screens/views/quarvelworldplayscreenbuttons.h"

#include "coreui/canvas.h"
#include "coreui/elements/equad.h"
#include "coreui/uianimator.h"
#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/sethint.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "screens/interfacemanagerbase.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelWorldPlayScreenButtons, "2VPB", ViewManager)

namespace {

// Popup border pieces that OnActivate hides and makes fully transparent; a piece missing from the
// layout is skipped.
const char* const PopupPieces[4] = {"popup_background_left", "popup_background_right", "popup_background_top",
                                    "popup_background_bottom"};

// The effect is sent once, not looped, to the SoundManager partner by name.
void PlaySound(const char* name) {
    RefPtr<Q2DGameFeature::StartEffect> sound = Q2DGameFeature::StartEffect::Create();
    sound->name = name;
    sound->loop = false;
    Script::Partners::Send("SoundManager", sound.Cast<Messaging::Message>());
}

/// Hands a hint request, not yet handled, to the interface manager; whether someone gave it.
bool AskForHint() {
    RefPtr<Q2DGameFeature::Hint> hint = Q2DGameFeature::Hint::Create();
    // The flag is cleared first so Handled() afterwards reflects only this dispatch; with no
    // interface manager nothing sees the request and the cleared flag is what is returned.
    hint->ClearHandled();
    if (InterfaceManagerBase::HasInstance()) InterfaceManagerBase::Instance()->HandleMessage(hint.Cast<Messaging::Message>());
    return hint->Handled();
}

// False when no interface manager exists, so the debug keys and the short recharge both need one.
bool CheatsEnabled() { return InterfaceManagerBase::HasInstance() && InterfaceManagerBase::Instance()->IsCheatsEnabled(); }

String ButtonsLevel() {
    // Gives an empty string when the attribute store or CurrentLevel is missing, which SaveState
    // then treats as an ordinary level.
    if (!GlobalAttrsManager::HasInstance() || !GlobalAttrsManager::Instance()->HasAttr(Attr::CurrentLevel)) return String();
    return GlobalAttrsManager::Instance()->GetString(Attr::CurrentLevel);
}

}  // namespace

// hintVisible_ and hintEnabled_ start true, but OnActivate sets both false; the fill values are
// replaced by the layout's own once hint_fill is found.
QuarvelWorldPlayScreenButtons::QuarvelWorldPlayScreenButtons()
    : stateRestored_(false),
      hintVisible_(true),
      hintEnabled_(true),
      refilling_(false),
      fillPosition_(0.0f, 0.0f),
      fillUV_(0.0f, 0.0f, 1.0f, 1.0f),
      fillSize_(0.0f, 0.0f) {}

QuarvelWorldPlayScreenButtons::~QuarvelWorldPlayScreenButtons() = default;

// Looks only in the first window's canvas; a view with no window or no canvas gets a null element.
RefPtr<CoreUI::Element> QuarvelWorldPlayScreenButtons::FindElement(const char* id) const {
    if (GetWindows().IsEmpty() || !GetWindows()[0]->GetCanvas().IsValid()) return RefPtr<CoreUI::Element>();
    return GetWindows()[0]->GetCanvas()->FindChildById(id);
}

// --- life cycle ---------------------------------------------------------------------------

void QuarvelWorldPlayScreenButtons::OnActivate() {
    Game::Manager::OnActivate();
    if (GetWindows().IsEmpty() || !GetWindows()[0]->GetCanvas().IsValid()) {
        // Without its window the view has nothing to run; the play screen warned already.
        return;
    }
    RefPtr<CoreUI::Canvas> canvas = GetWindows()[0]->GetCanvas();
    hintButton_ = FindElement("talisman");
    hintVisible_ = false;
    hintEnabled_ = false;
    if (hintButton_.IsValid()) {
        hintButton_->SetVisible(false);
        hintButton_->SetEnabled(false);
        // The three draw orders put the frame lowest, then the button, then the fill bar 20 above
        // the button.
        hintButton_->drawOrder = 1900000;
        hintButton_->dirty = true;
    }
    RefPtr<CoreUI::Element> frame = FindElement("frame_hint");
    if (frame.IsValid()) {
        frame->drawOrder = 1800000;
        frame->dirty = true;
    }

    // A semi-transparent quad with the id popup_background_quad is added hidden to the canvas on
    // every activation.
    RefPtr<CoreUI::EQuad> quad = CoreUI::EQuad::Create();
    quad->SetColor(float4(0.847f, 0.678f, 0.49f, 0.5f));
    quad->SetVisible(false);
    quad->SetId("popup_background_quad");
    canvas->AddChild(quad.Cast<CoreUI::Element>());

    if (frame.IsValid()) {
        frame->SetVisible(false);
        frame->SetIgnoreInput(true);
    }
    hintFill_ = FindElement("hint_fill");
    if (hintFill_.IsValid()) {
        hintFill_->SetVisible(false);
        // The layout's position, UV and size are captured before anything animates the bar;
        // StartRefill animates towards them and ResetFill restores them, so taking them during a
        // recharge would bake in a shrunken bar.
        fillPosition_ = hintFill_->GetPosition();
        fillUV_ = hintFill_->GetUV();
        fillSize_ = hintFill_->GetSize();
        hintFill_->SetEnabled(false);
        hintFill_->drawOrder = 1900020;
        hintFill_->dirty = true;
    }
    for (const char* id : PopupPieces) {
        RefPtr<CoreUI::Element> piece = FindElement(id);
        if (!piece.IsValid()) continue;
        piece->SetVisible(false);
        piece->SetColor(float4(1.0f, 1.0f, 1.0f, 0.0f));
    }
}

void QuarvelWorldPlayScreenButtons::OnDeactivate() {
    ViewManager::OnDeactivate();
    // References are dropped so a later activation looks the elements up again; readyEffect_ going
    // null also lets CheckRefill create a new ready effect.
    hintButton_ = nullptr;
    hintFill_ = nullptr;
    readyEffect_ = nullptr;
}

void QuarvelWorldPlayScreenButtons::OnFrame() {
    CheckDebugKeys();
    // RestoreState returns at once after its first full run, so calling it every frame costs only
    // a flag check.
    RestoreState();
    CheckRefill();
    ViewManager::OnFrame();
}

void QuarvelWorldPlayScreenButtons::OnLoad() { RestoreState(); }

void QuarvelWorldPlayScreenButtons::OnSave() { SaveState(); }

void QuarvelWorldPlayScreenButtons::OnResetGame() {
    if (hintFill_.IsValid()) hintFill_->SetVisible(false);
    if (hintButton_.IsValid()) {
        hintButton_->SetVisible(false);
        hintButton_->SetEnabled(false);
    }
    hintVisible_ = false;
    hintEnabled_ = false;
    // Clearing stateRestored_ lets the next OnLoad or frame re-read HintSave, and blocks SaveState
    // until then.
    stateRestored_ = false;
    RefPtr<CoreUI::Element> frame = FindElement("frame_hint");
    if (frame.IsValid()) frame->SetVisible(false);
}

// --- messages -----------------------------------------------------------------------------

void QuarvelWorldPlayScreenButtons::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    if (msg->CheckId(CoreUI::UIEvent::Id)) {
        const auto& event = static_cast<const CoreUI::UIEvent&>(*msg);
        // Events without a sender are dropped; only the ids menu and talisman are routed.
        if (!event.GetSender().IsValid()) return;
        const String& id = event.GetSender()->GetId();
        if (id == "menu") {
            OnMenuEvent(event);
        } else if (id == "talisman") {
            OnHintEvent(event);
        }
    } else if (msg->CheckId(Q2DGameFeature::SetHint::Id)) {
        const auto& setHint = static_cast<const Q2DGameFeature::SetHint&>(*msg);
        // A SetHint repeating the current state is ignored, so it does not cancel a recharge under
        // way; a changed state first stops any recharge and hides the bar at full size.
        if (setHint.visible == hintVisible_ && setHint.enabled == hintEnabled_) return;
        ResetFill();
        SetHintState(setHint.visible, setHint.enabled);
    }
}

void QuarvelWorldPlayScreenButtons::SetHintState(bool visible, bool enabled) {
    hintVisible_ = visible;
    hintEnabled_ = enabled;
    if (hintButton_.IsValid()) {
        hintButton_->SetVisible(visible);
        hintButton_->SetEnabled(enabled);
    }
    RefPtr<CoreUI::Element> frame = FindElement("frame_hint");
    // The frame follows visibility only; the enabled flag touches just the button.
    if (frame.IsValid()) frame->SetVisible(visible);
}

void QuarvelWorldPlayScreenButtons::OnMenuEvent(const CoreUI::UIEvent& event) {
    // Only a left-button press counts; releases and other buttons do nothing.
    if (event.GetType() != CoreUI::UIEvent::ButtonDown || event.GetButton() != CoreUI::UIEvent::LeftButton) return;
    PlaySound("click_button");
    // Asks for the switch to the menu level; without the feature unit only the click sound plays.
    if (BaseGameFeatureUnit::HasInstance()) BaseGameFeatureUnit::Instance()->SetLevelToSwitch(BaseGameFeatureUnit::MenuLevel);
}

void QuarvelWorldPlayScreenButtons::OnHintEvent(const CoreUI::UIEvent& event) {
    if (event.GetType() != CoreUI::UIEvent::ButtonDown || event.GetButton() != CoreUI::UIEvent::LeftButton) return;
    // A disabled button, during a recharge or after a SetHint with enabled false, ignores clicks.
    if (!hintButton_.IsValid() || !hintButton_->IsEnabled()) return;
    if (AskForHint()) {
        // A handled hint starts the 45-second recharge, or 5 seconds with cheats; an unhandled one
        // plays another sound and leaves the button enabled with no recharge.
        StartRefill(CheatsEnabled() ? CheatRefillSeconds : RefillSeconds);
        PlaySound("hint_active");
    } else {
        PlaySound("b_s05");
    }
}

// --- recharge -----------------------------------------------------------------------------

void QuarvelWorldPlayScreenButtons::StartRefill(float seconds) {
    if (!hintFill_.IsValid()) return;
    // Example: layout position (10, 100) and size (30, 40) give a move from (10, 120) to (10, 100)
    // over the given seconds while the height goes from 0 to 40.
    const float x = fillPosition_.x(), y = fillPosition_.y();
    const float w = fillSize_.x(), h = fillSize_.y();
    RefPtr<CoreUI::UIAnimator> grow = CoreUI::UIAnimator::Create();
    grow->SetMove(x, y + h / 2.0f, x, y, seconds);
    grow->SetSize(w, 0.0f, w, h, 0.0f);
    // The start UV has its second component replaced by the fourth, a band with no height, which
    // widens to the layout's UV as the bar grows.
    grow->SetUV(float4(fillUV_.x(), fillUV_.w(), fillUV_.z(), fillUV_.w()), fillUV_);
    hintFill_->animator = grow;
    if (hintButton_.IsValid()) hintButton_->SetEnabled(false);
    hintFill_->SetVisible(true);
    // refilling_ is what CheckRefill watches; without a hint_fill element none of this runs and
    // the button stays enabled.
    refilling_ = true;
}

void QuarvelWorldPlayScreenButtons::ResetFill() {
    if (hintFill_.IsValid()) {
        hintFill_->SetUV(fillUV_);
        hintFill_->dirty = true;
        hintFill_->SetSize(fillSize_);
        hintFill_->SetPosition(fillPosition_);
        hintFill_->SetEnabled(false);
        hintFill_->animator = nullptr;
        hintFill_->SetVisible(false);
    }
    refilling_ = false;
}

void QuarvelWorldPlayScreenButtons::CheckRefill() {
    // A recharge counts as ended once hintFill_ holds no valid animator; while one is set, or when
    // no recharge runs, nothing happens.
    if (!refilling_ || !hintFill_.IsValid() || hintFill_->animator.IsValid()) return;
    refilling_ = false;
    hintFill_->SetVisible(false);
    if (hintButton_.IsValid()) hintButton_->SetEnabled(true);
    // The ready effect is made only while readyEffect_ is null, so after the first recharge of an
    // activation later ones play just the sound.
    if (!readyEffect_.IsValid() && !GetWindows().IsEmpty() && GetWindows()[0]->GetCanvas().IsValid()) {
        readyEffect_ = CoreUI::ParticleElement::Create();
        readyEffect_->SetLoop(false);
        readyEffect_->dirty = true;
        readyEffect_->SetEffectName("hint_ready");
        if (hintButton_.IsValid()) readyEffect_->SetPosition(hintButton_->GetPosition());
        GetWindows()[0]->GetCanvas()->AddChild(readyEffect_.Cast<CoreUI::Element>());
    }
    PlaySound("hint_restored");
}

void QuarvelWorldPlayScreenButtons::CheckDebugKeys() {
    // Developer shortcuts: a player without the "cheats" token must not get free hints.
    if (!CheatsEnabled() || !Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    if (!keyboard.IsValid()) return;
    // KeyHeld is true on every frame the key is down, so H sends a hint request each frame and
    // wins over Q; Q's SetHint acts only on the first frame, since later repeats match the state
    // and are ignored.
    if (keyboard->KeyHeld(Input::Key::H)) {
        AskForHint();
    } else if (keyboard->KeyHeld(Input::Key::Q)) {
        RefPtr<Q2DGameFeature::SetHint> show = Q2DGameFeature::SetHint::Create();
        show->visible = true;
        show->enabled = true;
        HandleMessage(show.Cast<Messaging::Message>());
    }
}

// --- saved state --------------------------------------------------------------------------

void QuarvelWorldPlayScreenButtons::RestoreState() {
    // Runs once: either the attribute is missing and the button keeps its activation state, or a
    // non-empty value is applied.
    if (stateRestored_ || !GlobalAttrsManager::HasInstance()) return;
    GlobalAttrsManager* attrs = GlobalAttrsManager::Instance();
    if (!attrs->HasAttr(Attr::HintSave)) {
        stateRestored_ = true;
        return;
    }
    const String text = attrs->GetString(Attr::HintSave);
    // An empty value leaves stateRestored_ false, so the check repeats next frame and SaveState
    // stays blocked.
    if (text.IsEmpty()) return;
    ApplySavedState(text);
    stateRestored_ = true;
}

void QuarvelWorldPlayScreenButtons::ApplySavedState(const String& text) {
    // Example: "true;" splits into the single piece "true", giving a visible and enabled button;
    // any later pieces are ignored.
    const Array<String> pieces = text.Tokenize(";");
    bool on = false;
    if (!pieces.IsEmpty()) {
        // A damaged saved value must not end the game at every start: anything that is no
        // bool text counts as false.
        if (pieces[0].IsValidBool()) {
            on = pieces[0].AsBool();
        } else {
            Warning("HintSave: '%s' is no bool text; the hint button stays hidden.\n", pieces[0].AsCharPtr());
        }
    }
    // Visibility and enabled state come from the same piece, so a restored button is never visible
    // yet disabled.
    SetHintState(on, on);
}

String QuarvelWorldPlayScreenButtons::SaveStateText() const {
    return String(hintButton_.IsValid() && hintButton_->IsVisible() ? "true;" : "false;");
}

void QuarvelWorldPlayScreenButtons::SaveState() {
    // Nothing is written before the saved value was restored, so the hidden default cannot
    // overwrite it, and nothing is written on the menu or credits levels.
    if (!stateRestored_ || !GlobalAttrsManager::HasInstance()) return;
    const String level = ButtonsLevel();
    if (level == BaseGameFeatureUnit::MenuLevel || level == BaseGameFeatureUnit::CreditsLevel) return;
    GlobalAttrsManager::Instance()->SetString(Attr::HintSave, SaveStateText());
}
