// BaseTextWindow: drives one message window of "windows.xml": shows one script message or
// dialogue line at a time in a text element made for it, takes font and colour from the
// configuration, grows the window's "background" downward when the text does not fit,
// covers the background with copies of its "patern" piece, shows one of the four tail
// pieces, places the window at a requested top-left point and decides when a click may
// dismiss it. It is no element: it works on the canvas children of its window by id.
// The message manager creates, binds, feeds and releases these windows.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/window.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/dispatcher.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace CoreUI {

class BaseTextWindow : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(BaseTextWindow)
public:
    /// Seconds after which a shown text may be dismissed.
    static constexpr float DisplayTime = 3.5f;
    /// Draw base of a window showing a text, and the text's own draw order.
    static constexpr int32_t ShownDrawBase = 220000;
    static constexpr int32_t TextDrawOrder = 230000;
    /// Alignment number of the message text: centred both ways.
    static constexpr int32_t TextAlign = 10;

    BaseTextWindow();
    ~BaseTextWindow() override;

    /// Empty hook at the end of SetWindow.
    virtual void OnWindowBound();
    /// Dismissal timer and delayed show.
    virtual void OnFrame();
    /// Empty hooks the message manager runs after creation and level loads, and before saves.
    virtual void OnLoad();
    virtual void OnSave();
    /// Detaches the window and forgets everything. Not named Release: that would hide the
    /// reference count's Release, and every RefPtr going out of scope would unbind the window.
    virtual void ReleaseWindow();
    /// Empty hook for the "CloseUp" window's close button.
    virtual void OnCloseButton();
    /// Takes a new text and shows it now (delay 0) or after the delay; returns the new
    /// message count (0 for the first).
    virtual int32_t ShowMessage(const String& text, float delay);
    /// Lays out and shows the current text.
    virtual void ShowText();
    /// Removes the text element, hides the window and puts the canvas back in its place.
    virtual void HideText();
    /// The same, hiding after the canvas is restored and stopping a canvas animation.
    virtual void HideTextNow();
    virtual bool IsDone() const { return done; }

    /// Binds the window: its layout size and position are recorded.
    void SetWindow(const RefPtr<Window>& window);
    const RefPtr<Window>& GetWindow() const { return window; }
    void SetTail(const String& name) { tailName = name; }
    /// Requested top-left point in pixels; (-1, -1) keeps the layout's place.
    void SetPosition(float x, float y) { position = float2(x, y); }
    void SetEventDispatcher(const RefPtr<Messaging::Dispatcher>& dispatcher);
    /// Moves a canvas child by the offset (nothing when absent).
    void MoveElement(const String& id, float dx, float dy);
    void BuildPatternTiles();
    void RestoreBackground();
    void FitBackgroundToText();

    const String& GetTitle() const { return title; }
    const String& GetText() const { return text; }
    const RefPtr<Element>& GetTextElement() const { return textElement; }
    const String& GetTextFont() const { return textFont; }
    const float4& GetTextColor() const { return textColour; }
    bool AreTilesBuilt() const { return tilesBuilt; }
    bool IsShowPending() const { return showPending; }
    const float2& GetLayoutSize() const { return layoutSize; }
    const float2& GetLayoutPosition() const { return layoutPosition; }
    void SetCategoryTag(const String& tag) { categoryTag = tag; }
    const String& GetCategoryTag() const { return categoryTag; }

protected:
    /// The canvas child of that id, or null.
    RefPtr<Element> Child(const String& id) const;
    /// Game time in seconds (0 without a game time source).
    static double Now();
    /// Font and colour for the text from the configuration's section "default".
    void ReadFontAndColour();
    /// The element that shows the message text.
    RefPtr<Element> MakeTextElement();

    String title;
    bool tilesBuilt;
    RefPtr<Element> textElement;
    int32_t messageCount;
    double shownAt;
    String text;
    float2 position;
    String tailName;
    float2 layoutPosition;
    RefPtr<Window> window;
    float2 layoutSize;
    Array<String> cornerNames;
    String categoryTag;
    bool done;
    float doneTimer;
    float displayTime;
    bool showPending;
    float showDelay;
    double showRequestedAt;
    String textFont;
    float4 textColour;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::BaseTextWindow);
