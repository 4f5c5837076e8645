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
    released_.Clear();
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
    if (!released_.IsEmpty()) {
        const int32_t kept = released_.FindIndex(key);
        if (kept != -1) released_.EraseIndex(kept);
    }
    if (!fonts_.Contains(key)) {
        RefPtr<Font> font = Font::Create();
        font->SetFilePath("fnt:" + key + ".fnt");
        font->LoadFromFile();
        font->CreatePageTexture();
        fonts_.Add(key, font);
    }
    return fonts_[key];
}

void FontServer::PreloadFont(const String& name) {
    const String key = ResolveName(name);
    if (fonts_.Contains(key)) return;
    LoadFont(name);
    KeepReleasedFont(key);
}

const FontServer::TextCacheEntry* FontServer::FindCacheEntry(int32_t id) const {
    const int32_t index = textCache_.FindIndex(id);
    return index == -1 ? nullptr : &textCache_.ValueAtIndex(index);
}

int32_t FontServer::DrawTextElement(UIVertexStream& stream, const CoreUI::UIRenderData& record, float depthRange,
                                    const matrix44& transform) {
    const float4 position(record.corners[0].x(), record.corners[0].y(), float(record.drawOrder) / depthRange, 1.0f);
    const float4 boxSize(record.corners[1].x(), record.corners[1].y(), record.corners[1].z(), 1.0f);
    const CoreUI::UIRenderExtras& extras = record.Extras();
    RefPtr<Font> font = GetFont(extras.fontName);

    // A changed record is laid out and written in one pass that keeps its quads for the
    // draws to come, unless it was laid out at its last draw too: a text that changes at
    // every draw (a clock, a counter) would never draw those quads. Once it stays the
    // same, it waits for its quads and is laid out once more, keeping them.
    auto layout = [&](TextCacheEntry& entry, bool keep) {
        entry.position = position;
        entry.boxSize = boxSize;
        entry.colour = record.color;
        entry.alignment = extras.align;
        entry.angle = extras.angle;
        entry.text = extras.text;
        entry.fontName = extras.fontName;
        entry.layouts++;
        entry.laidOutLastDraw = true;
        if (!keep) entry.quads.Clear();
        float4 pen = position;
        return font->WriteText(stream, pen, float2(boxSize.x(), boxSize.y()), record.color, extras.text,
                               extras.align, extras.angle, transform, keep ? &entry.quads : nullptr);
    };

    const int32_t index = textCache_.FindIndex(record.id);
    if (index == -1) {
        TextCacheEntry fresh;
        fresh.position = position;
        fresh.boxSize = boxSize;
        fresh.colour = record.color;
        textCache_.Add(record.id, fresh);
        return layout(textCache_.ValueAtIndex(textCache_.FindIndex(record.id)), true);
    }
    TextCacheEntry& entry = textCache_.ValueAtIndex(index);
    const bool changed =
        entry.position.x() != position.x() || entry.position.y() != position.y() ||
        entry.position.z() != position.z() || entry.text != extras.text || entry.colour.x() != record.color.x() ||
        entry.colour.y() != record.color.y() || entry.colour.z() != record.color.z() ||
        entry.colour.w() != record.color.w() || entry.boxSize.x() != boxSize.x() ||
        entry.boxSize.y() != boxSize.y() || entry.boxSize.z() != boxSize.z() || entry.alignment != extras.align ||
        entry.angle != extras.angle;
    // A change of font lays the text out again too, so its quads match the page drawn.
    const bool fontChanged = entry.fontName != extras.fontName;
    const bool waiting = entry.quads.IsEmpty() && !extras.text.IsEmpty();
    if (changed || fontChanged) return layout(entry, !entry.laidOutLastDraw);
    if (waiting) return layout(entry, true);
    entry.laidOutLastDraw = false;
    return font->BuildGlyphQuads(stream, entry.quads, transform);
}

void FontServer::ReleaseTextCache(int32_t id) {
    const int32_t index = textCache_.FindIndex(id);
    if (index == -1) return;
    const String fontName = textCache_.ValueAtIndex(index).fontName;
    bool shared = false;
    for (int32_t i = 0; i < textCache_.Size(); i++)
        if (i != index && textCache_.ValueAtIndex(i).fontName == fontName) shared = true;
    textCache_.EraseAtIndex(index);
    if (!shared && fonts_.Contains(fontName)) KeepReleasedFont(fontName);
}

void FontServer::KeepReleasedFont(const String& key) {
    // Unloading a font with its last text would make a screen shown again (a loading or
    // pause screen, a dialog) load the page anew and draw its text a frame after the rest.
    const int32_t kept = released_.FindIndex(key);
    if (kept != -1) released_.EraseIndex(kept);
    released_.Append(key);
    while (released_.Size() > KeptReleasedFonts) {
        const int32_t f = fonts_.FindIndex(released_[0]);
        if (f != -1) {
            fonts_.ValueAtIndex(f)->Unload();
            fonts_.EraseAtIndex(f);
        }
        released_.EraseIndex(0);
    }
}

}  // namespace QuarvelText
