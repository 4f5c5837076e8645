// MessageManagerBase: shows every script message, dialogue line, hint and tutorial text in
// the message window of the text's window type, one window per title of "windows.xml".
// Hands out message ids and tells script actions when theirs is finished, closes windows on
// clicks, the "closeButton" and close messages, darkens the scene around the speaking
// character (the speaker mask) and brings a level's showing text back when it is loaded.
#pragma once

#include <cstdint>

#include "coreui/basetextwindow.h"
#include "foundation/core/singleton.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "scene2d/messagewindowspartner.h"
#include "scene2d/q2dquad.h"
#include "script/partners/messagewindowpartner.h"

namespace Game {
class Entity;
}

class MessageManagerBase : public Game::Manager,
                           public Script::MessageWindowPartner,
                           public Q2D::MessageWindowsPartner {
    VANTRIS_DECLARE_CLASS(MessageManagerBase)
    VANTRIS_DECLARE_SINGLETON(MessageManagerBase)
public:
    /// Opacity of the speaker mask when fully faded in, and its fade time in seconds.
    static constexpr float MaskOpacity = 0.6f;
    static constexpr float MaskFadeSeconds = 0.3f;
    /// Height of the scene area the mask covers (the inventory bar lies below it).
    static constexpr float MaskHeight = 667.0f;
    static constexpr int32_t MaskDrawOrder = 50000;

    MessageManagerBase();
    ~MessageManagerBase() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnLoad() override;
    void OnSave() override;
    /// A save that keeps the level: the showing message is recorded and stays up (closed,
    /// it would be saved as none by the level switch's save that follows).
    void OnSaveKeepingLevel() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;

    /// Shows the text at a top-left point ((-1, -1): the layout's place) with a tail piece;
    /// the category tag ("category=<name>") picks a hero portrait. The id, or -1.
    virtual int32_t ShowMessageAt(const Guid& text, float x, float y, const String& tail, const String& categoryTag);
    /// Shows the text now or after the delay; the id, or -1 when refused.
    int32_t ShowMessage(const Guid& text, float delay) override;
    virtual bool IsMessageFinished(int32_t id) const;
    /// One frame of the speaker mask's fade.
    virtual void UpdateSpeakerMask();

    void CloseCurrentMessage() override;
    void CloseMessage(const Guid& text);
    /// Closes the window of the category and resets the current message.
    void CloseWindow(const String& category);
    /// The same for the current category, hiding at once.
    void CloseCurrentNow();
    /// The point in virtual-screen pixels: dismisses a window by a click; true when a
    /// message window takes the point.
    bool HandleSceneClick(const float2& point, bool clicked) override;

    // Script partner.
    int32_t ShowMessageAt(const Guid& text, const float2& position, const String& tail,
                          const String& categoryTag) override;
    bool IsMessageClosed(int32_t id) const override { return IsMessageFinished(id); }
    Guid GetCurrentTextId() const override { return currentText; }

    /// The saved text of the levels' messages: "level;guid;" for each level with a text.
    static String BuildSavedState(const SortedMap<String, Guid>& levelMessages);
    /// Reads that text back; an odd last part is ignored, a malformed Guid reads as nil.
    static SortedMap<String, Guid> ParseSavedState(const String& saved);

    /// Places the mask quads around the speaker's rectangle (top-left corner and size).
    void PlaceMaskQuads(float x, float y, float w, float h);

    const SortedMap<String, RefPtr<CoreUI::BaseTextWindow>>& GetWindows() const { return windows; }
    RefPtr<CoreUI::BaseTextWindow> GetWindow(const String& title) const;
    const SortedMap<String, RefPtr<Q2D::Q2DQuad>>& GetMaskQuads() const { return maskQuads; }
    const SortedMap<String, Guid>& GetLevelMessages() const { return levelMessages; }
    int32_t GetCurrentId() const { return currentId; }
    const String& GetCurrentCategory() const { return currentCategory; }
    float GetMaskAlpha() const { return maskAlpha; }
    bool IsMaskFadingIn() const { return maskFadingIn; }
    bool IsMaskFadingOut() const { return maskFadingOut; }

protected:
    /// The message windows from "windows.xml", one per title (the first of a title wins).
    void LoadWindows();
    /// The text's window type and its string; both from the texts manager.
    virtual String TextWindowType(const Guid& text) const;
    /// The text, or empty when the texts manager lacks it.
    virtual bool LookUpText(const Guid& text, String& string) const;
    virtual String CurrentLevel() const;
    /// The window class for a title.
    static RefPtr<CoreUI::BaseTextWindow> CreateWindowFor(const String& title);

    int32_t currentId;
    String currentCategory;
    Guid currentText;
    int32_t idCounter;
    SortedMap<String, RefPtr<CoreUI::BaseTextWindow>> windows;
    SortedMap<String, RefPtr<Q2D::Q2DQuad>> maskQuads;
    SortedMap<String, Guid> levelMessages;
    bool maskFadingIn;
    bool maskFadingOut;
    float maskAlpha;
    float maskAlphaMax;

private:
    void SaveMessageState();
    void LoadMessageState();
    /// Gives the speaker mask entity (found by name beforehand: a search over the level's
    /// entities) and the mask quads the opacity.
    void SetMaskColour(float opacity, const RefPtr<Game::Entity>& mask);
    void RemoveMaskQuads();
    static void UnblockScene();
};

VANTRIS_REGISTER_CLASS(MessageManagerBase);
