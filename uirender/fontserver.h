// The font server: the registry of the bitmap fonts the interface draws with, and the text
// drawer of the UI renderer. It keeps the glyph quads of every text record's last layout
// and lays a text out again only when its record changed (a record that changes at every
// draw is written without keeping quads). A font whose last text went away stays loaded for
// a while, so a screen that comes back draws its text in its first frame. Per-thread
// singleton of the main thread, opened and closed by the graphics handler.
#pragma once

#include <cstdint>

#include "coreui/render/uirenderdata.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/sortedmap.h"
#include "uirender/font.h"

namespace QuarvelText {

class FontServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(FontServer)
    VANTRIS_DECLARE_SINGLETON(FontServer)

public:
    struct TextCacheEntry {
        float4 position;
        float4 boxSize;
        float4 colour;
        int32_t alignment = 0;
        float angle = 0.0f;
        String text;
        String fontName;
        Array<GlyphQuad> quads;  // empty while the record changes at every draw
        int32_t layouts = 0;     // how often the entry was laid out
        bool laidOutLastDraw = false;
    };

    /// How many fonts no text draws with stay loaded for reuse; beyond that the one released
    /// longest ago is unloaded.
    static constexpr int32_t KeptReleasedFonts = 4;

    FontServer();
    ~FontServer() override;

    void Open() { isOpen_ = true; }
    void Close();
    bool IsOpen() const { return isOpen_; }
    RefPtr<Font> LoadFont(const String& name);
    RefPtr<Font> GetFont(const String& name) { return LoadFont(name); }
    /// Loads the font ahead of its first text, its page read the lazy way (a level's texts
    /// do this while the level loads, and the load finishes the reads). Until a text draws
    /// with it, the font counts as released: kept like one whose last text went away.
    void PreloadFont(const String& name);
    /// Writes the text record's glyph quads; answers the number of vertices written.
    int32_t DrawTextElement(UIVertexStream& stream, const CoreUI::UIRenderData& record, float depthRange,
                            const matrix44& transform);
    void ReleaseTextCache(int32_t id);
    void ClearTextCache() { textCache_.Clear(); }

    void SetAutoSlice(bool on) { autoSlice_ = on; }
    bool GetAutoSlice() const { return autoSlice_; }
    void SetOneFontName(const String& name) { oneFontName_ = name; }
    const String& GetOneFontName() const { return oneFontName_; }
    bool HasFont(const String& name) const { return fonts_.Contains(name); }
    const TextCacheEntry* FindCacheEntry(int32_t id) const;
    /// Fonts kept loaded although no text draws with them, the one released longest ago first.
    const Array<String>& GetReleasedFonts() const { return released_; }

private:
    /// The registry key of a requested font name under the one-font rule.
    String ResolveName(const String& name) const;
    /// Keeps a font that lost its last text, unloading the oldest kept one beyond the bound.
    void KeepReleasedFont(const String& key);

    bool autoSlice_;
    String oneFontName_;
    SortedMap<String, RefPtr<Font>> fonts_;
    SortedMap<int32_t, TextCacheEntry> textCache_;
    Array<String> released_;
    bool isOpen_;
};

}  // namespace QuarvelText

VANTRIS_REGISTER_CLASS(QuarvelText::FontServer);
