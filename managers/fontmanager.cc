/*
 * Keeps the fonts used for measuring in a map keyed by the caller's name. Each font loads on its
 * first request, and all of them are unloaded and dropped at deactivation.
 */
#include "managers/fontmanager.h"

VANTRIS_IMPLEMENT_CLASS(FontManager, "FONT", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(FontManager)

FontManager::FontManager() { VANTRIS_CONSTRUCT_SINGLETON }

FontManager::~FontManager() { VANTRIS_DESTRUCT_SINGLETON }

void FontManager::OnDeactivate() {
    Game::Manager::OnDeactivate();
    // Unload runs before Clear, while the map still holds each font's reference.
    for (int32_t i = 0; i < fonts.Size(); i++) fonts.ValueAtIndex(i)->Unload();
    fonts.Clear();
}

void FontManager::LoadFont(const String& name) {
    if (fonts.Contains(name)) return;
    // With singleFontName "main", LoadFont("title") reads "fnt:main.fnt" but stores the font under
    // "title".
    const String fileName = singleFontName.IsEmpty() ? name : singleFontName;
    RefPtr<Font> font = Font::Create();
    font->SetFilePath("fnt:" + fileName + ".fnt");
    // Measuring needs the glyph tables only; the page texture is the font server's.
    font->LoadFromFile();
    fonts.Add(name, font);
}

float4 FontManager::MeasureText(float x, float y, float width, float height, int32_t alignment, const String& text,
                                const String& fontName) {
    LoadFont(fontName);
    // LoadFont has just added the key if it was missing, so this lookup always finds it.
    return fonts[fontName]->GetTextExtent(x, y, width, height, alignment, text);
}

Font* FontManager::FindFont(const String& name) const {
    const int32_t index = fonts.FindIndex(name);
    return index == -1 ? nullptr : fonts.ValueAtIndex(index).Get();
}
