#include "uirender/fontserver.h"

VANTRIS_IMPLEMENT_CLASS(QuarvelText::FontServer, "WTSV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(QuarvelText::FontServer)

namespace QuarvelText {

FontServer::FontServer() : autoSlice_(false), isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

FontServer::~FontServer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void FontServer::Close() {
    for (int32_t i = 0; i < fonts_.Size(); i++) fonts_.ValueAtIndex(i)->Unload();
    fonts_.Clear();
    textCache_.Clear();
    isOpen_ = false;
}

String FontServer::ResolveName(const String& name) const {
    if (!oneFontName_.IsEmpty() && name.Length() >= 3 && oneFontName_.Length() >= 3 &&
        name.ExtractRange(0, name.Length() - 2) != oneFontName_.ExtractRange(0, oneFontName_.Length() - 2))
        return oneFontName_;
    return name;
}

RefPtr<Font> FontServer::LoadFont(const String& name) {
    const String key = ResolveName(name);
    if (!fonts_.Contains(key)) {
        RefPtr<Font> font = Font::Create();
        font->SetFilePath("fnt:" + key + ".fnt");
        font->LoadFromFile();
        font->CreatePageTexture();
        fonts_.Add(key, font);
    }
    return fonts_[key];
}

const FontServer::TextCacheEntry* FontServer::FindCacheEntry(int32_t id) const {
    const int32_t index = textCache_.FindIndex(id);
    return index == -1 ? nullptr : &textCache_.ValueAtIndex(index);
}

int32_t FontServer::DrawTextElement(UIVertexStream& stream, const CoreUI::UIRenderData& record, float depthRange,
                                    const matrix44& transform) {
    const float4 position(record.corners[0].x(), record.corners[0].y(), float(record.drawOrder) / depthRange, 1.0f);
    const float4 boxSize(record.corners[1].x(), record.corners[1].y(), record.corners[1].z(), 1.0f);
    RefPtr<Font> font = GetFont(record.fontName);

    auto layout = [&](TextCacheEntry& entry) {
        entry.position = position;
        entry.boxSize = boxSize;
        entry.colour = record.color;
        entry.alignment = record.align;
        entry.angle = record.angle;
        entry.text = record.text;
        entry.fontName = record.fontName;
        float4 pen = position;
        entry.quads = font->LayoutText(pen, float2(boxSize.x(), boxSize.y()), record.color, record.text,
                                       record.align, record.angle);
        entry.layouts++;
    };

    int32_t index = textCache_.FindIndex(record.id);
    if (index == -1) {
        TextCacheEntry entry;
        layout(entry);
        textCache_.Add(record.id, entry);
        index = textCache_.FindIndex(record.id);
    } else {
        TextCacheEntry& entry = textCache_.ValueAtIndex(index);
        const bool changed =
            entry.position.x() != position.x() || entry.position.y() != position.y() ||
            entry.position.z() != position.z() || entry.text != record.text || entry.colour.x() != record.color.x() ||
            entry.colour.y() != record.color.y() || entry.colour.z() != record.color.z() ||
            entry.colour.w() != record.color.w() || entry.boxSize.x() != boxSize.x() ||
            entry.boxSize.y() != boxSize.y() || entry.boxSize.z() != boxSize.z() ||
            entry.alignment != record.align || entry.angle != record.angle;
        // A change of font lays the text out again too, so its quads match the page drawn.
        const bool fontChanged = entry.fontName != record.fontName;
        const bool waiting = entry.quads.IsEmpty() && !record.text.IsEmpty();
        if (changed || fontChanged || waiting) layout(entry);
    }
    return font->BuildGlyphQuads(stream, textCache_.ValueAtIndex(index).quads, transform);
}

void FontServer::ReleaseTextCache(int32_t id) {
    const int32_t index = textCache_.FindIndex(id);
    if (index == -1) return;
    const String fontName = textCache_.ValueAtIndex(index).fontName;
    bool shared = false;
    for (int32_t i = 0; i < textCache_.Size(); i++)
        if (i != index && textCache_.ValueAtIndex(i).fontName == fontName) shared = true;
    if (!shared) {
        const int32_t f = fonts_.FindIndex(fontName);
        if (f != -1) {
            fonts_.ValueAtIndex(f)->Unload();
            fonts_.EraseAtIndex(f);
        }
    }
    textCache_.EraseAtIndex(index);
}

}  // namespace QuarvelText
