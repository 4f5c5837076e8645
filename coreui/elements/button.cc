/*
 * Drives a button with four looks. ParseXmlAttributes reads the texture rectangle of each state
 * and turns the optional script into action objects created by class name. Each Render recomputes
 * the look from the enabled, hovered and pressed flags and lets a forced state override it. It
 * then draws and drops back to Normal, so every frame starts from a known look. Hit testing defers
 * to a child with id "mask" when one exists, and holding the left button runs every parsed action
 * once per frame.
 */
#include "coreui/elements/button.h"

#include "coreui/elements/label.h"
#include "coreui/elements/particleelement.h"
#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "foundation/util/cmdline.h"
#include "io/xmlreader.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(Button, "UIBT", Element)

namespace {
/// Layout attribute of each look, in state order.
const char* const StateUVAttributes[4] = {"defaultUV", "pressedUV", "mouseOverUV", "disabledUV"};
}  // namespace

Button::Button() : visualState_(Normal), forcedState_(NoForcedState) {
    for (float4& uv : stateUVs_) uv = float4(0.0f, 0.0f, 1.0f, 1.0f);
}

Button::~Button() = default;

const char* Button::VisualStateToString(int32_t state) {
    switch (state) {
        case Pressed:
            return "Pressed";
        case MouseOver:
            return "MouseOver";
        case Disabled:
            return "Disabled";
        default:
            return "Normal";
    }
}

void Button::ParseXmlAttributes(IO::XmlReader* reader) {
    Element::ParseXmlAttributes(reader);
    // The attribute order must match the VisualState values, because SetVisualState indexes
    // stateUVs_ directly by state.
    for (int32_t state = 0; state < 4; state++) stateUVs_[state] = reader->GetFloat4(StateUVAttributes[state]);
    if (reader->HasAttr("script")) {
        const String script = reader->GetString("script");
        if (!script.IsEmpty()) ParseScript(script);
    }
}

void Button::ParseScript(const String& script) {
    const Array<String> pieces = script.Tokenize(";");
    for (int32_t i = 0; i < pieces.Size(); i++) {
        String piece = pieces[i];
        piece.Trim(" ");
        String className = piece;
        String arguments;
        // Example: "Move 10 20" splits at the first blank into the class "Move" and the arguments
        // "10 20". A piece without a blank is a class name with no arguments.
        const int32_t blank = piece.FindCharIndex(' ', 0);
        if (blank != -1) {
            className = piece.ExtractRange(0, blank);
            arguments = piece.ExtractToEnd(blank + 1);
        }
        // An unknown name (a piece of blanks included) is the factory's fatal error.
        RefPtr<Core::RefCounted> object(Factory::Instance()->Create(className));
        // Only objects that are actions reach actions_; any other class gets a warning and is
        // skipped.
        if (!object->IsA(Actions::Action::RTTI)) {
            Warning("Button '%s': script class '%s' is not an action; it is left out.\n", GetId().AsCharPtr(),
                    className.AsCharPtr());
            continue;
        }
        RefPtr<Actions::Action> action = object.Cast<Actions::Action>();
        if (!arguments.IsEmpty()) action->ParseArgs(CmdLine(arguments));
        actions_.Append(action);
    }
}

void Button::Update() {
    if (!IsVisible()) return;
    Label::StepAnimatorWithChildren(*this);
    for (int32_t i = 0; i < GetChildren().Size(); i++) GetChildren()[i]->Update();
}

void Button::Render() {
    if (!enabled_) {
        SetVisualState(Disabled);
    } else if (hovered_) {
        SetFocus();
        SetVisualState(pressed_ ? Pressed : MouseOver);
    } else {
        // The mouse left while the button was held: coming back shows the mouse-over look
        // until the next press.
        pressed_ = false;
    }
    // Any value other than NoForcedState overrides the look computed above, whatever the mouse is
    // doing.
    if (forcedState_ != NoForcedState) SetVisualState(forcedState_);
    Element::Render();
    // Falling back after drawing keeps the stored look at Normal between frames. A frame in which
    // no branch above sets a look therefore draws the normal rectangle.
    SetVisualState(Normal);
}

namespace {
const String& MaskChildId() {
    // The function-local static builds the id once, on first use.
    static const String id("mask");
    return id;
}
}  // namespace

bool Button::HitTest(const float2& point) {
    // A button without children has no mask to look for.
    if (IsVisible() && !GetChildren().IsEmpty()) {
        RefPtr<Element> mask = FindChildById(MaskChildId());
        if (mask.IsValid()) return mask->HitTest(point);
    }
    return Element::HitTest(point);
}

int32_t Button::HitBounds(FloatRect& bounds) const {
    if (IsVisible() && !GetChildren().IsEmpty()) {
        RefPtr<Element> mask = FindChildById(MaskChildId());
        if (mask.IsValid()) return mask->HitBounds(bounds);
    }
    return OwnHitBounds(bounds);
}

void Button::OnLeftHeld(const float2& /*mousePosition*/) {
    // One frame of each action per held frame; an action still running simply runs again.
    for (int32_t i = 0; i < actions_.Size(); i++) actions_[i]->Execute();
}

void Button::OnFocusGained() { SetVisualState(MouseOver); }

void Button::OnFocusLost() { SetVisualState(Normal); }

void Button::SetVisualState(int32_t state) {
    // An unchanged state returns early, so the rectangle is not copied again and dirty is not set.
    if (state == visualState_) return;
    visualState_ = state;
    // A state outside 0 to 3, such as NoForcedState, is recorded but changes no rectangle.
    if (state >= 0 && state < 4) SetUV(stateUVs_[state]);
    dirty = true;
}

void Button::SetStateUV(int32_t state, const float4& uv) {
    if (state >= 0 && state < 4) stateUVs_[state] = uv;
}

void Button::ShowParticleChildren(bool show) {
    for (int32_t i = 0; i < GetChildren().Size(); i++) {
        const RefPtr<Element>& child = GetChildren()[i];
        // Only direct children are checked; grandchildren keep their visibility.
        if (child->IsA(ParticleElement::RTTI)) child->SetVisible(show);
    }
}

}  // namespace CoreUI
