/*
 * Implements a one-line input box whose own element colour stays transparent. Its text goes to the
 * UIRenderer under a second render id, taken from the UI manager at registration. A press inside
 * the box activates it. Each Update then moves and blinks the caret and, while the box is active,
 * applies backspace, enter and typed characters from the default keyboard. Typed characters must
 * pass IsAllowed, and text wider than the box less WidthMargin is refused. Setters, moves and
 * visibility changes mark the text dirty so that Render sends the record again.
 */
#include "coreui/elements/textinput.h"

#include <cstdlib>

#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "foundation/util/guid.h"
#include "game/gametimesource.h"
#include "io/xmlreader.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/textspartner.h"

VANTRIS_IMPLEMENT_ELEMENT_CLASS(CoreUI::TextInput, "TIUI", CoreUI::Element)

namespace CoreUI {

namespace {

/// The code point starting at text[i] and the index after it; a malformed byte counts as
/// one character of its own (never allowed).
uint32_t NextCodePoint(const char* text, int32_t length, int32_t& i) {
    // A lead byte from 0xC0 up selects one to three continuation bytes, each adding six bits. For
    // example, 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    const auto byte = [&](int32_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    int32_t extra = 0;
    uint32_t code = lead;
    if (lead >= 0xC0 && lead < 0xE0) { extra = 1; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead < 0xF0) { extra = 2; code = lead & 0x0F; }
    else if (lead >= 0xF0 && lead < 0xF8) { extra = 3; code = lead & 0x07; }
    else if (lead >= 0x80) { i++; return 0xFFFD; }
    for (int32_t k = 1; k <= extra; k++) {
        // A sequence cut off by the end of the text, or by a byte that is not a continuation byte,
        // advances by one byte only. The next byte is then read as a new start.
        if (i + k >= length || (byte(i + k) & 0xC0) != 0x80) {
            i++;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += 1 + extra;
    return code;
}

/// Length of the text without its last character (a whole UTF-8 sequence).
int32_t WithoutLastCharacter(const String& text) {
    int32_t end = text.Length();
    if (end == 0) return 0;
    const char* bytes = text.AsCharPtr();
    int32_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80 && end - start < 4) start--;
    return start;
}

float TextInputFrameTime() {
    return GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
}

}  // namespace

TextInput::TextInput()
    : text_(DefaultText), font_("default"), align_(0), textColour_(1.0f, 1.0f, 1.0f, 1.0f), textDirty_(true),
      active_(false), caretBlinkTime_(1.0f), caretClock_(0.0f), textRenderId_(0), hasTextId_(false) {
    // The element's own colour stays fully transparent. SetColor keeps it that way and gives the
    // colour to the text instead.
    colour_ = float4(0.0f, 0.0f, 0.0f, 0.0f);
}

TextInput::~TextInput() = default;

bool TextInput::IsAllowed(uint32_t c) {
    if (c == 0x20) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0x0410 && c <= 0x044F) return c != 0x044E;  // А..я without ю
    return c == 0x0456;                                   // і
}

void TextInput::ParseXmlAttributes(IO::XmlReader* reader) {
    Element::ParseXmlAttributes(reader);
    if (reader->HasAttr("guid")) {
        const Guid id = Guid::FromString(reader->GetString("guid"));
        auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
        text_ = texts ? texts->GetText(id) : String();
        // The text's own font, measured and drawn alike; "default" for a text without one.
        font_ = texts ? texts->GetTextFont(id) : String();
        if (font_.IsEmpty()) font_ = "default";
    }
    // An absent or non-numeric align reads as 0.
    align_ = std::atoi(reader->GetOptString("align", String()).AsCharPtr());
    textDirty_ = true;
}

void TextInput::SetVisible(bool visible) {
    // Only a change from shown to hidden removes the text record. A later Render sends it again
    // because the text is marked dirty.
    if (visible != visible_ && visible_ && registered_ && hasTextId_ && UIRenderer::HasInstance())
        UIRenderer::Instance()->RemoveElement(textRenderId_);
    Element::SetVisible(visible);
    textDirty_ = true;
    if (caret_.IsValid()) caret_->SetVisible(visible);
}

void TextInput::SetPosition(const float2& pixels) {
    const float2 old = GetPosition();
    // The caret keeps its offset from the box by moving with it, except while the box is still at
    // the origin.
    if (caret_.IsValid() && (old.x() != 0.0f || old.y() != 0.0f)) {
        const float2 at = caret_->GetPosition();
        caret_->SetPosition(float2(at.x() + pixels.x() - old.x(), at.y() + pixels.y() - old.y()));
    }
    Element::SetPosition(pixels);
    textDirty_ = true;
}

void TextInput::SetColor(const float4& colour) {
    Element::SetColor(float4(0.0f, 0.0f, 0.0f, 0.0f));
    textColour_ = colour;
    textDirty_ = true;
}

void TextInput::SetText(const String& text) {
    text_ = text;
    textDirty_ = true;
}

void TextInput::SetFont(const String& font) {
    font_ = font;
    textDirty_ = true;
}

void TextInput::SetAlign(int32_t align) {
    align_ = align;
    textDirty_ = true;
}

void TextInput::OnLeftDown(const float2& position) {
    Element::OnLeftUp(position);
    // Only a press that passes HitTest activates the box.
    if (HitTest(position)) active_ = true;
}

void TextInput::Update() {
    if (!visible_) return;
    CaretStep(TextInputFrameTime());
    if (!active_ || !Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    if (!keyboard.IsValid()) return;
    HandleKeys(keyboard->KeyWentUp(Input::Key::Back), keyboard->KeyWentUp(Input::Key::Return),
               keyboard->GetCharInput());
}

void TextInput::HandleKeys(bool backspaceReleased, bool enterReleased, const String& typed) {
    // Backspace is handled first and ends this frame's input, so enter and typed characters in the
    // same frame are ignored.
    if (backspaceReleased) {
        if (!text_.IsEmpty()) {
            text_.TerminateAtIndex(WithoutLastCharacter(text_));
            textDirty_ = true;
        }
        return;
    }
    if (enterReleased) {
        Deactivate();
        return;
    }
    // Only the allowed characters of this frame are taken; the rest is dropped.
    String accepted;
    const char* bytes = typed.AsCharPtr();
    const int32_t length = typed.Length();
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        if (IsAllowed(NextCodePoint(bytes, length, i))) accepted.AppendRange(bytes + start, i - start);
    }
    if (accepted.IsEmpty()) return;
    const String candidate = text_ + accepted;
    // All of this frame's input is refused when the longer text would be wider than the box less
    // WidthMargin. With no font manager the width reads as 0, so the text is always taken.
    if (GetSize().x() - WidthMargin < MeasureWidth(candidate)) return;
    text_ = candidate;
    textDirty_ = true;
}

float TextInput::MeasureWidth(const String& text) const {
    auto* fonts = Script::Partners::FindAs<Script::FontPartner>("FontManager");
    if (!fonts) return 0.0f;
    const float2 centre = GetPosition();
    const float2 size = GetSize();
    // The text is measured left-aligned at the box's centre, since only the width (the z
    // component) is used.
    return fonts->MeasureText(centre.x(), centre.y(), size.x(), size.y(), 0, text, font_).z();
}

void TextInput::CaretStep(float frameTime) {
    if (!caret_.IsValid()) return;
    const float2 centre = GetPosition();
    const float2 size = GetSize();
    float right = centre.x() - size.x() / 2.0f;
    if (auto* fonts = Script::Partners::FindAs<Script::FontPartner>("FontManager")) {
        const float4 box = fonts->MeasureText(centre.x() - size.x() / 2.0f, centre.y() - size.y() / 2.0f, size.x(),
                                              size.y(), align_, text_, font_);
        right = box.x() + box.z();
    }
    const float2 at = caret_->GetPosition();
    // The caret's centre goes half the caret's width to the right of the measured text's right
    // edge. Without a font manager it goes to the box's left side.
    caret_->SetPosition(float2(right + caret_->GetSize().x() / 2.0f, at.y()));
    caretClock_ += frameTime;
    if (caretBlinkTime_ <= caretClock_) {
        caret_->SetVisible(!caret_->GetVisibleFlag());
        // Visibility flips every caretBlinkTime_ seconds. Resetting the clock to 0 drops the
        // overshoot of the frame that crossed the limit.
        caretClock_ = 0.0f;
    }
}

void TextInput::Register() {
    if (registered_) return;
    Element::Register();
    if (UIManager::HasInstance()) {
        // A second id lets the text record live beside the element's own record in the renderer.
        textRenderId_ = UIManager::Instance()->AcquireElementId();
        hasTextId_ = true;
    }
    textDirty_ = true;
}

void TextInput::Unregister() {
    if (!registered_) return;
    if (hasTextId_) {
        // The text record is removed only while visible, because hiding already removed it. The id
        // then goes back to the UI manager.
        if (visible_ && UIRenderer::HasInstance()) UIRenderer::Instance()->RemoveElement(textRenderId_);
        if (UIManager::HasInstance()) UIManager::Instance()->ReleaseElementId(textRenderId_);
        hasTextId_ = false;
    }
    Element::Unregister();
}

void TextInput::HideRender() {
    Element::HideRender();
    if (hasTextId_ && UIRenderer::HasInstance()) UIRenderer::Instance()->RemoveElement(textRenderId_);
    textDirty_ = true;
}

void TextInput::Render() {
    // The layout flag is read before the base render, so a move seen at the start of this frame
    // still sends the text again.
    const bool moved = IsLayoutDirty();
    Element::Render();
    if (!hasTextId_ || !IsVisible() || !(textDirty_ || moved) || !UIRenderer::HasInstance()) return;
    const float2 centre = GetPosition();
    const float2 size = GetSize();
    UIRenderer::Instance()->AddText(textRenderId_, RecordDrawOrder(20),
                                    point(centre.x() - size.x() / 2.0f, centre.y() - size.y() / 2.0f, 0.0f),
                                    point(size.x(), size.y(), 0.0f), font_, textColour_, text_, align_, 0.0f);
    textDirty_ = false;
}

}  // namespace CoreUI
