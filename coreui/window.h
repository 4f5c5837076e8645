// CoreUI::Window: one screen-level unit of interface: a named layer with one texture
// atlas, a Canvas holding its elements, an alignment to the virtual screen and the
// dispatcher through which its elements' UIEvents reach the screen that owns it. Windows
// come from layout files, are attached to UIManager to take part in update, render and
// input, and are shown or hidden as a whole. Detaching tears the element tree down.
#pragma once

#include <cstdint>

#include "coreui/canvas.h"
#include "coreui/uievent.h"
#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float2.h"
#include "foundation/messaging/dispatcher.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace CoreUI {

class Window : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Window)

    /// Alignment values (horizontal / vertical texts in the comments).
    enum Alignment {
        Unaligned = 0,  // "UnalignedX" / "UnalignedY": anchored at the centre
        LeftOrUp = 1,   // "LeftSide" / "UpSide"
        Center = 2,     // "CenterX" / "CenterY"
        RightOrDown = 3 // "RightSide" / "DownSide"
    };

    Window();
    ~Window() override;

    /// UIManager::AttachWindow (which gives the draw base), then attached.
    virtual void Attach();
    /// Unregisters and drops the canvas (the window cannot show again), then leaves
    /// UIManager's list.
    virtual void Detach();
    /// Hides the canvas (when shown and attached), then releases or unloads the texture.
    virtual void Hide();
    /// Attaches when needed, loads the texture and shows the canvas again.
    virtual void Show();
    virtual void Update();
    virtual void Render();
    virtual void DebugRender();
    /// Normalised point; false when not attached or hidden.
    virtual bool HitTest(const float2& point);
    /// False only where HitTest is sure to answer false: not attached, hidden, without a
    /// canvas or outside the canvas's kept bounds (a class that overrides HitTest keeps to
    /// it). Inline, so that the UI manager passes over windows far from the mouse cheaply.
    bool MayHit(const float2& point) const {
        return attached_ && !hidden_ && canvas_.IsValid() && canvas_->MayHit(point);
    }
    /// HitTest, and when it is true ChildAt, in one walk over the canvas's children where
    /// both are this class's and the canvas's are Canvas's: true when HitTest is, with ChildAt's
    /// answer in `child` (borrowed) and `childKnown` set; without the shared walk `childKnown`
    /// stays false and the caller asks ChildAt.
    bool HitTestAndChildAt(const float2& point, Element*& child, bool& childKnown);
    virtual void CollectHits(const float2& point, Array<RefPtr<Element>>& hits);
    virtual RefPtr<Element> ChildAt(const float2& point);
    /// Lays the canvas's children out around it and moves the tree to the anchor.
    virtual void Align();

    /// The element under the normalised point that the canvas finds (its last hit direct
    /// child), or null. The scene's input manager asks it through UIManager.
    RefPtr<Element> ElementAt(float x, float y);

    /// Hands the event to the dispatcher; dropped when there is none.
    void SendEvent(const RefPtr<UIEvent>& event);
    bool HasDispatcher() const { return dispatcher_.IsValid(); }
    /// `eventTypes`: the UIEvent types (UIEvent::TypeBit) the dispatcher's receivers act on;
    /// the elements post no others (a bar that reacts to presses only is spared the two
    /// hover events of every frame the mouse spends over it).
    void SetDispatcher(const RefPtr<Messaging::Dispatcher>& dispatcher, uint32_t eventTypes = UIEvent::AllTypes) {
        dispatcher_ = dispatcher;
        eventTypes_ = eventTypes;
    }
    const RefPtr<Messaging::Dispatcher>& GetDispatcher() const { return dispatcher_; }
    /// Whether an event of the type reaches a receiver that acts on it.
    bool TakesEvent(int32_t type) const { return dispatcher_.IsValid() && (eventTypes_ & UIEvent::TypeBit(type)) != 0; }

    /// Attached and hidden.
    bool IsHidden() const { return attached_ && hidden_; }
    bool IsAttached() const { return attached_; }
    void SetAttached(bool attached);
    void SetInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    bool IsInputBlocked() const { return inputBlocked_; }
    void SetTitle(const String& title) { title_ = title; }
    const String& GetTitle() const { return title_; }
    void SetTexture(const String& texture) { texture_ = texture; }
    const String& GetTexture() const { return texture_; }
    /// The layout file the window was read from (empty for a window made in code).
    void SetLayoutName(const String& name) { layoutName_ = name; }
    const String& GetLayoutName() const { return layoutName_; }
    void SetXAlign(int32_t align) { xAlign_ = align; }
    void SetYAlign(int32_t align) { yAlign_ = align; }
    int32_t GetXAlign() const { return xAlign_; }
    int32_t GetYAlign() const { return yAlign_; }
    /// Stores the value and passes it to every element of the canvas tree.
    void SetFadeIn(double seconds);
    void SetFadeOut(double seconds);
    double GetFadeIn() const { return fadeIn_; }
    double GetFadeOut() const { return fadeOut_; }
    void SetHideReleasesTexture(bool release) { hideReleasesTexture_ = release; }
    void SetCanvas(const RefPtr<Canvas>& canvas);
    const RefPtr<Canvas>& GetCanvas() const { return canvas_; }
    void SetDrawBase(int32_t base);
    int32_t GetDrawBase() const { return drawBase_; }

    /// Alignment texts to values and back; anything else is fatal.
    static int32_t StringToAlignX(const String& text);
    static int32_t StringToAlignY(const String& text);
    static String AlignXToString(int32_t value);
    static String AlignYToString(int32_t value);

private:
    void ClearWindowLinks(Element* element);

    bool inputBlocked_;
    bool attached_;
    bool hidden_;
    String title_;
    String texture_;
    String layoutName_;
    RefPtr<Canvas> canvas_;
    RefPtr<Messaging::Dispatcher> dispatcher_;
    uint32_t eventTypes_ = UIEvent::AllTypes;
    int32_t xAlign_;
    int32_t yAlign_;
    int32_t drawBase_;
    double fadeIn_;
    double fadeOut_;
    bool hideReleasesTexture_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Window);
