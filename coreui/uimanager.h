// CoreUI::UIManager: the per-thread singleton that runs the interface. It loads layouts
// into windows, keeps the attached windows (in drawing and input order: later windows are
// drawn above and get the mouse first), the loading-screen and pause windows, hands out
// element render ids, routes the mouse each frame to the element under it, updates and
// renders the windows and carries a picked-up element (an inventory item) on the cursor.
// Created and driven by UIFeatureUnit; the scene's input manager asks it through
// Q2D::WidgetPartner which window takes the mouse. Its dispatcher hands CoreUI::ItemTaken
// to the sound manager.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/window.h"
#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/math/float2.h"
#include "foundation/messaging/dispatcher.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "script/partners/widgetpartner.h"

class ElementFactory;

namespace CoreUI {

class UIXmlParser;

class UIManager : public Core::RefCounted, public Script::WidgetPartner {
    VANTRIS_DECLARE_CLASS(UIManager)
    VANTRIS_DECLARE_SINGLETON(UIManager)

public:
    /// Draw bases (see Element::ComputeDrawOrder).
    static constexpr int32_t AttachedWindowBase = 1000000;
    static constexpr int32_t AttachedWindowStep = 100;
    static constexpr int32_t OverlayWindowBase = 30000000;  // loading screen and pause
    static constexpr int32_t CursorDrawOrder = 2000000;
    /// The name the scripts find it by.
    static constexpr const char* PartnerName = "UIManager";

    /// The mouse of one input pass: virtual-screen pixels (letterbox offsets taken off)
    /// and this frame's per-button flags, indexed by button (0 left, 1 right, 2 middle).
    struct MouseState {
        float2 pixels{0.0f, 0.0f};
        bool wentDown[3] = {false, false, false};
        bool held[3] = {false, false, false};
        bool wentUp[3] = {false, false, false};
    };

    UIManager();
    ~UIManager() override;

    /// Takes the element registry, makes the parser and the dispatcher, registers the
    /// scene's widget partner and the scripts' partner "UIManager". Returns true.
    bool Open();
    /// Drops the focus, detaches every attached and loading-screen window, releases the
    /// cursor element and the dispatcher.
    void Close();
    bool IsOpen() const { return open_; }

    /// Reads "export:ui/<name>" into windows (aligned, textures loaded) and attaches them
    /// in file order when asked. A file that cannot be read gives no windows and an error
    /// naming it; an element node of an unknown class is skipped with a warning.
    Array<RefPtr<Window>> LoadLayout(const String& name, bool attach);

    // Windows.
    /// Appends the window and gives it the draw base of the new count; a second attach
    /// only warns.
    void AttachWindow(const RefPtr<Window>& window);
    void InsertAttachedWindow(int32_t index, const RefPtr<Window>& window);
    void DetachWindow(const RefPtr<Window>& window);
    void DetachAllWindows();
    const Array<RefPtr<Window>>& GetAttachedWindows() const { return attachedWindows_; }
    void AddLoadScreenWindow(const RefPtr<Window>& window);
    void AddPauseWindow(const RefPtr<Window>& window);
    void ShowLoadScreen();
    void HideLoadScreen();
    void HideLoadScreenAfter(double seconds);
    bool IsLoadScreenShown() const { return loadScreenShown_; }
    void LoadLoadingScreen();
    void ShowPauseWindows();
    void HidePauseWindows();

    // Frame.
    /// Timed end of the loading screen, input, window updates.
    void Update();
    /// Attached windows in list order, then the cursor element.
    void Render();
    void DebugRender();
    /// Routes the input server's mouse (nothing while input is disabled or without mouse).
    void ProcessInput();
    /// Routes the given mouse state (the steps after reading the mouse).
    void ProcessInput(const MouseState& mouse);
    void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    /// The scripts' partner: the input-mute action and the levels manager's punishment switch
    /// the interface's mouse; a hidden-object item tells the interface its drag ended.
    void SetInputOn(bool on) override { SetInputEnabled(on); }
    Messaging::Dispatcher* GetWidgetDispatcher() override { return dispatcher_.Get(); }
    bool IsInputEnabled() const { return inputEnabled_; }

    // Hit tests at the last routed mouse position.
    /// The window hit at the mouse that is drawn on top (highest draw base; the last
    /// attached among equals), or null.
    RefPtr<Window> TopWindowAt() const;
    /// The same at a normalised point.
    RefPtr<Window> TopWindowAt(const float2& point) const;
    bool IsMouseOverWindow() const;
    /// What the last routing found under `point` in `window` when nothing a hit test reads
    /// has changed since (Element::HitGeneration) and the routing answers for that window:
    /// it was the window on top there (its element, null for none), or no window was hit and
    /// this one was among those tested (null). False when the caller must test itself. The
    /// element is borrowed: it stays valid while the interface does not change.
    bool RoutedElementAt(const Window* window, const float2& point, Element*& element) const;

    // Render ids.
    /// The most recently released id, else the next new one (the first is 0).
    int32_t AcquireElementId();
    void ReleaseElementId(int32_t id);

    // Focus.
    void SetFocusedElement(const RefPtr<Element>& element, bool focus);
    const RefPtr<Element>& GetFocusedElement() const { return focusedElement_; }
    void MoveFocus(const float2& direction);

    // The element carried by the mouse (an inventory item).
    /// Fits it into 55 x 55 pixels, draws it above the cursor element and links it to the
    /// cursor; null lets the carried one go without its end of drag.
    void SetCursorItem(const RefPtr<Element>& element);
    /// Unlinks the carried item, restores its draw order and size and ends its drag.
    void ClearCursorItem();
    void MoveCursorItemToMouse();
    const RefPtr<Element>& GetCursorItem() const { return cursorItem_; }

    // The cursor element, rendered after all windows.
    void SetCursorElement(const RefPtr<Element>& cursor) { cursorElement_ = cursor; }
    const RefPtr<Element>& GetCursorElement() const { return cursorElement_; }

    const RefPtr<Messaging::Dispatcher>& GetDispatcher() const { return dispatcher_; }
    const float2& GetMousePosition() const { return mousePosition_; }
    const float2& GetMousePixelPosition() const { return mousePixelPosition_; }
    const RefPtr<Element>& GetHoveredElement() const { return hoveredElement_; }
    void SetTime(double time) { time_ = time; }
    double GetTime() const { return time_; }
    bool IsUpdatingWindows() const { return updatingWindows_; }

private:
    class ScenePartner;
    class SoundRelay;

    /// The index in the attached list of the window TopWindowAt answers, or -1. With `child`,
    /// also what that window's ChildAt answers where its hit test found it on the way
    /// (`childKnown`).
    int32_t TopWindowIndex(const float2& point) const;
    int32_t TopWindowIndex(const float2& point, Element*& child, bool& childKnown) const;

    RefPtr<Element> cursorElement_;
    RefPtr<Messaging::Dispatcher> dispatcher_;
    bool loadScreenShown_;
    bool open_;
    bool updatingWindows_;
    bool inputEnabled_;
    Array<RefPtr<Window>> attachedWindows_;
    Array<RefPtr<Window>> loadScreenWindows_;
    double hideLoadScreenAt_;
    bool hideLoadScreenPending_;
    ElementFactory* elementFactory_;
    RefPtr<Element> focusedElement_;
    RefPtr<Element> cursorItem_;
    RefPtr<UIXmlParser> parser_;
    float2 mousePosition_;
    float2 mousePixelPosition_;
    double time_;
    Array<int32_t> freeIds_;
    int32_t nextId_;
    RefPtr<Element> hoveredElement_;
    Array<RefPtr<Window>> pauseWindows_;
    float2 cursorItemSavedSize_;
    ScenePartner* scenePartner_;
    // The last routing: the point, the window on top (null: none), whether its element was
    // looked for and which it was (not owned: only read while the generation holds).
    struct Route {
        bool valid = false;
        bool elementKnown = false;
        uint32_t generation = 0;
        float2 point{0.0f, 0.0f};
        const Window* window = nullptr;
        Element* element = nullptr;
    };
    Route route_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UIManager);
