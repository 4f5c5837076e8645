// Text: the element that shows a line or block of text. A layout names the text by its id
// in the texts table (the texts manager gives the text and its font); screens and text
// inputs set text, font, alignment and colour in code. It draws by handing a text record to
// the UIRenderer and keeps the measured rectangle of its text for hit tests.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"

namespace CoreUI {

class Text : public Element {
    VANTRIS_DECLARE_CLASS(Text)

public:
    /// Alignment number = horizontal + 4 x vertical (horizontal 0 left, 1 right, 2 centred;
    /// vertical 0 top, 1 bottom, 2 centred), so 10 centres both ways.
    static constexpr int32_t AlignCentred = 10;

    Text();
    ~Text() override;

    /// The common attributes, then "guid" (required; its text and font from the texts
    /// manager), "angle" (optional) and "align" (required; an integer, 0 when empty). A
    /// parsed text always ignores input in the element hit test.
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// Sends the text record while anything changed and measures the text; children are
    /// not drawn.
    void Render() override;
    /// Inside the measured rectangle of the text (edges included), while visible.
    bool HitTestPixels(const float2& point) override;

    void SetText(const String& text);
    const String& GetText() const { return text_; }
    void SetFontName(const String& fontName);
    const String& GetFontName() const { return fontName_; }
    void SetAlign(int32_t align);
    int32_t GetAlign() const { return align_; }
    /// Rotation of the text in degrees (the text's own, passed to the font service).
    void SetTextAngle(float degrees);
    float GetTextAngle() const { return textAngle_; }
    /// Left, top, width and height in pixels of the text as last measured.
    const float4& GetExtent() const { return extent_; }

private:
    String text_;
    String fontName_;
    int32_t align_;
    float textAngle_;
    float4 extent_;
    // What this text last gave the renderer, and whether extent_ measures it.
    struct SentText {
        int32_t id = -1;
        int32_t order = 0;
        float4 box;
        float4 colour;
        String text;
        String font;
        int32_t align = 0;
        float angle = 0.0f;
    };
    SentText sent_;
    bool measured_ = false;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Text);
