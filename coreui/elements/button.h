// Button: the clickable element of the layouts. It shows one of four texture rectangles of
// its window's atlas by its look (normal, pressed, mouse over, disabled), recomputed every
// frame from the mouse; its clickable area can be narrowed to a child with the id "mask";
// and a layout may give it a script of actions that run while the left button is held on it.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "foundation/math/float4.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "script/actions/action.h"

namespace CoreUI {

class Button : public Element {
    VANTRIS_DECLARE_CLASS(Button)

public:
    enum VisualState : int32_t { Normal = 0, Pressed = 1, MouseOver = 2, Disabled = 3 };
    /// The forced state that forces nothing.
    static constexpr int32_t NoForcedState = 5;

    Button();
    ~Button() override;

    /// The common attributes, the four looks "defaultUV", "pressedUV", "mouseOverUV" and
    /// "disabledUV" (all required) and the optional "script": actions separated by ";",
    /// each a registered class name and, after a blank, its arguments.
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// As a Label: while visible, the animator with every track, then the children.
    void Update() override;
    /// Chooses the look (disabled, else pressed or mouse over while the mouse is on it,
    /// else normal), draws the record and the visible children, then falls back to normal.
    void Render() override;
    /// The "mask" child's hit test when the button is visible and has one, else the
    /// element hit test.
    bool HitTest(const float2& point) override;
    int32_t HitBounds(FloatRect& bounds) const override;
    /// Runs one frame of every action of the script.
    void OnLeftHeld(const float2& mousePosition) override;
    void OnFocusGained() override;
    void OnFocusLost() override;

    /// Shows the look: copies its texture rectangle into the element's and marks it dirty.
    virtual void SetVisualState(int32_t state);
    int32_t GetVisualState() const { return visualState_; }
    /// "Normal", "Pressed", "MouseOver" or "Disabled"; "Normal" for any other value.
    static const char* VisualStateToString(int32_t state);

    void SetStateUV(int32_t state, const float4& uv);
    const float4& GetStateUV(int32_t state) const { return stateUVs_[state]; }
    void SetForcedState(int32_t state) { forcedState_ = state; }
    void ClearForcedState() { forcedState_ = NoForcedState; }
    /// Shows or hides every direct child that is a particle element.
    void ShowParticleChildren(bool show);
    const Array<RefPtr<Actions::Action>>& GetActions() const { return actions_; }

private:
    /// Splits the script into its actions and creates them (see ParseXmlAttributes).
    void ParseScript(const String& script);

    int32_t visualState_;
    Array<RefPtr<Actions::Action>> actions_;
    float4 stateUVs_[4];
    int32_t forcedState_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Button);
