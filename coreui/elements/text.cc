#include "coreui/elements/text.h"

#include "coreui/render/uirenderer.h"
#include "foundation/util/guid.h"
#include "io/xmlreader.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/textspartner.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(Text, "TEXT", Element)

Text::Text() : align_(0), textAngle_(0.0f), extent_(0.0f, 0.0f, 0.0f, 0.0f) {}

Text::~Text() = default;

void Text::ParseXmlAttributes(IO::XmlReader* reader) {
    Element::ParseXmlAttributes(reader);
    Guid guid;
    const String guidText = reader->GetString("guid");
    if (!guidText.IsEmpty()) guid = Guid::FromString(guidText);
    fontName_ = String();
    text_ = String();
    if (auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager")) {
        text_ = texts->GetText(guid);
        fontName_ = texts->GetTextFont(guid);
    }
    if (fontName_.IsEmpty()) fontName_ = "default";
    textAngle_ = reader->HasAttr("angle") ? reader->GetFloat("angle") : 0.0f;
    // An empty text reads as 0, as does any text that is not a number.
    align_ = reader->GetString("align").AsInt();
    dirty = true;
    SetIgnoreInput(true);
}

void Text::Render() {
    if (dirty || layoutDirty_) {
        const int32_t order = RecordDrawOrder(20);
        const float2 centre = GetPosition();
        const float2 size = GetSize();
        const float left = centre.x() - size.x() / 2.0f;
        const float top = centre.y() - size.y() / 2.0f;
        // The record goes again every frame; one that the renderer already holds unchanged
        // is not copied and sent again, nor measured again (a steady frame does no text work).
        UIRenderer* renderer = UIRenderer::Instance();
        const float4 box(left, top, size.x(), size.y());
        const bool unchanged = sent_.id == GetRenderId() && renderer->Holds(sent_.id) && sent_.order == order &&
                               sent_.box == box && sent_.colour == GetColor() && sent_.align == align_ &&
                               sent_.angle == textAngle_ && sent_.text == text_ && sent_.font == fontName_;
        if (!unchanged) {
            renderer->AddText(GetRenderId(), order, point(left, top, 0.0f), point(size.x(), size.y(), 0.0f),
                              fontName_, GetColor(), text_, align_, textAngle_);
            sent_ = SentText{GetRenderId(), order, box, GetColor(), text_, fontName_, align_, textAngle_};
            measured_ = false;
        }
        if (!measured_) {
            auto* fonts = Script::Partners::FindAs<Script::FontPartner>("FontManager");
            if (fonts) extent_ = fonts->MeasureText(left, top, size.x(), size.y(), align_, text_, fontName_);
            measured_ = fonts != nullptr;
        }
        // layoutDirty_ stays set on purpose: once the geometry has changed, the record is
        // looked at again every frame and sent (as an update) whenever it differs.
        dirty = false;
    }
    SetHovered(false);
}

bool Text::HitTestPixels(const float2& p) {
    if (!IsVisible()) return false;
    return extent_.x() <= p.x() && p.x() <= extent_.x() + extent_.z() && extent_.y() <= p.y() &&
           p.y() <= extent_.y() + extent_.w();
}

void Text::SetText(const String& text) {
    text_ = text;
    dirty = true;
}

void Text::SetFontName(const String& fontName) {
    fontName_ = fontName;
    dirty = true;
}

void Text::SetAlign(int32_t align) {
    align_ = align;
    dirty = true;
}

void Text::SetTextAngle(float degrees) {
    textAngle_ = degrees;
    dirty = true;
}

}  // namespace CoreUI
