// FontManager: the bitmap fonts that game code measures texts with, by the name callers
// give, each loaded from "fnt:" + name + ".fnt" the first time it is named and kept until
// deactivation. Drawing is the font server's business; this one only measures. With a
// single-font name set (the configuration's "just_one_font"), every name is loaded from
// that one font file, each under its own name.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/math/float4.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "script/partners/fontpartner.h"
#include "uirender/font.h"

class FontManager : public Game::Manager, public Script::FontPartner {
    VANTRIS_DECLARE_CLASS(FontManager)
    VANTRIS_DECLARE_SINGLETON(FontManager)
public:
    FontManager();
    ~FontManager() override;

    /// Unloads every font (page texture and glyph tables) and forgets them.
    void OnDeactivate() override;

    /// Makes sure a font is held under the name. A missing or unreadable file still gives
    /// a font (without glyphs), which is not read again while it is held.
    void LoadFont(const String& name);
    /// Left, top, width and height of the text laid out in the named font inside the box
    /// at (x, y) of size (width, height) with the alignment.
    float4 MeasureText(float x, float y, float width, float height, int32_t alignment, const String& text,
                       const String& fontName) override;
    void SetSingleFontName(const String& name) { singleFontName = name; }
    const String& GetSingleFontName() const { return singleFontName; }

    /// The font held under the name, or null.
    Font* FindFont(const String& name) const;
    int32_t GetNumFonts() const { return fonts.Size(); }

private:
    SortedMap<String, RefPtr<Font>> fonts;
    String singleFontName;
};

VANTRIS_REGISTER_CLASS(FontManager);
