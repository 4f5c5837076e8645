// TextInput: a one-line text entry field. A left press on it makes it active; while active
// it takes the characters typed on the keyboard (UTF-8, from the window layer's text
// events) that its allowed set names, refuses typing that would make the text wider than
// the field minus 30 pixels, removes the last character when Backspace is released and
// stops taking input when Enter is released. The field's own quad is transparent; the text
// is drawn as a text record of its own. It adds no caret: a screen that wants one hands it
// over with SetCaret, and the input then keeps it behind the text and blinks it.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"

namespace CoreUI {

class TextInput : public Element {
    VANTRIS_DECLARE_CLASS(TextInput)
public:
    /// The text may take the field's width minus this many pixels.
    static constexpr float WidthMargin = 30.0f;
    /// Text of a field without "guid".
    static constexpr const char* DefaultText = "Hello !!!";

    TextInput();
    ~TextInput() override;

    /// The common attributes, then "guid" (the text and its font from the texts manager)
    /// and "align".
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// Own flag, then the caret's.
    void SetVisible(bool visible) override;
    /// Moves the caret by the change of the centre (once the field has a place).
    void SetPosition(const float2& pixels) override;
    /// The field's own quad stays invisible: the colour goes to the text.
    void SetColor(const float4& colour) override;
    /// A press posts the release event (type 12) and activates a field it hits.
    void OnLeftDown(const float2& position) override;
    /// While visible: the caret step, then, while active, the keyboard step. No animator
    /// and no children.
    void Update() override;
    /// The field's record and its children, then the text record when it changed.
    void Render() override;
    void HideRender() override;
    /// Also takes the render id of the text record.
    void Register() override;
    void Unregister() override;

    void SetText(const String& text);
    const String& GetText() const { return text_; }
    void SetFont(const String& font);
    const String& GetFont() const { return font_; }
    void SetAlign(int32_t align);
    int32_t GetAlign() const { return align_; }
    const float4& GetTextColor() const { return textColour_; }
    void Deactivate() { active_ = false; }
    bool IsActive() const { return active_; }
    /// The element kept behind the end of the text and blinked (null: none).
    void SetCaret(const RefPtr<Element>& caret) { caret_ = caret; }
    const RefPtr<Element>& GetCaret() const { return caret_; }
    int32_t GetTextRenderId() const { return textRenderId_; }

    /// One frame's keyboard input: Backspace or Enter released in this frame and the text
    /// typed (UTF-8).
    void HandleKeys(bool backspaceReleased, bool enterReleased, const String& typed);
    /// Whether the character may be typed: the blank, Latin letters, the Russian letters
    /// except "ю" and "Ю"'s small form, and the Ukrainian "і".
    static bool IsAllowed(uint32_t codePoint);
    /// Width in pixels of the text as the field's font lays it out (0 without fonts).
    float MeasureWidth(const String& text) const;

private:
    void CaretStep(float frameTime);

    String text_;
    String font_;
    int32_t align_;
    float4 textColour_;
    bool textDirty_;
    bool active_;
    RefPtr<Element> caret_;
    float caretBlinkTime_;
    float caretClock_;
    int32_t textRenderId_;
    bool hasTextId_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::TextInput);
