// The platform-neutral level of the display device: the display settings the graphics
// handler writes before Open, the current display mode, the open state and the list of
// display-event handlers that every window event is given to.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "render/display/adapterinfo.h"
#include "render/display/displayeventhandler.h"
#include "render/display/displaymode.h"

namespace Base {

// The base level of the display device. The graphics handler copies the SetupGraphics settings in
// through the setters, calls Open, then reads the display mode, full-screen flag and adapter back
// as the reply.
class DisplayDeviceBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(DisplayDeviceBase)
    VANTRIS_DECLARE_SINGLETON(DisplayDeviceBase)

public:

    DisplayDeviceBase();
    ~DisplayDeviceBase() override;

    /// Announces DisplayOpen, then opens.
    virtual bool Open();
    /// Announces DisplayClose, then closes.
    virtual void Close();
    // Called by the graphics handler at the start of every frame once graphics are set up; it is
    // empty at this level.
    virtual void ProcessWindowMessages() {}
    // This is the live switch, used when a SetFullScreen message changes the state, and it is
    // empty here. SetFullscreenFlag below only stores the flag, and that is what setup uses.
    virtual void SetFullscreen(bool) {}
    bool IsOpen() const { return isOpen_; }

    // Attach calls OnAttach after the handler is stored; Remove calls OnRemove after it is taken
    // out of the list.
    void AttachEventHandler(const RefPtr<CoreGraphics::DisplayEventHandler>& handler);
    void RemoveEventHandler(const RefPtr<CoreGraphics::DisplayEventHandler>& handler);
    /// Every handler sees the event, in attach order; answers whether any handled it.
    bool NotifyEventHandlers(const CoreGraphics::DisplayEvent& event);

    // Adapter queries; this level answers trivially.
    virtual bool AdapterExists(int32_t adapter);
    virtual Array<CoreGraphics::DisplayMode> GetAvailableDisplayModes(int32_t adapter, CoreGraphics::PixelFormat::Code format);
    virtual bool SupportsDisplayMode(int32_t adapter, const CoreGraphics::DisplayMode& mode);
    virtual CoreGraphics::DisplayMode GetCurrentAdapterDisplayMode(int32_t adapter);
    virtual CoreGraphics::AdapterInfo GetAdapterInfo(int32_t adapter);

    void SetAdapter(int32_t a) { adapter_ = a; }
    int32_t GetAdapter() const { return adapter_; }
    // Holds the requested mode before Open. Afterwards it is what GetCurrentDisplayMode and the
    // SetupGraphics reply read.
    void SetDisplayMode(const CoreGraphics::DisplayMode& m) { displayMode_ = m; }
    const CoreGraphics::DisplayMode& GetDisplayMode() const { return displayMode_; }
    void SetAntiAliasQuality(int32_t q) { antiAliasQuality_ = q; }
    int32_t GetAntiAliasQuality() const { return antiAliasQuality_; }
    void SetFullscreenFlag(bool b) { fullScreen_ = b; }
    bool IsFullscreen() const { return fullScreen_; }
    void SetWindowedAllowed(bool b) { windowedAllowed_ = b; }
    bool IsWindowedAllowed() const { return windowedAllowed_; }
    void SetPortrait(bool b) { portrait_ = b; }
    bool IsPortrait() const { return portrait_; }
    void SetFitToMonitor(bool b) { fitToMonitor_ = b; }
    bool IsFitToMonitor() const { return fitToMonitor_; }
    void SetSpareFlag(bool b) { spareFlag_ = b; }
    bool GetSpareFlag() const { return spareFlag_; }
    void SetAlwaysOnTop(bool b) { alwaysOnTop_ = b; }
    bool IsAlwaysOnTop() const { return alwaysOnTop_; }
    void SetVerticalSyncEnabled(bool b) { verticalSync_ = b; }
    bool IsVerticalSyncEnabled() const { return verticalSync_; }
    // Virtual; this level only stores the title.
    virtual void SetWindowTitle(const String& title) { windowTitle_ = title; }
    const String& GetWindowTitle() const { return windowTitle_; }
    void SetIconName(const String& name) { iconName_ = name; }
    const String& GetIconName() const { return iconName_; }
    void SetParentWindow(void* parent) { parentWindow_ = parent; }
    void* GetParentWindow() const { return parentWindow_; }

protected:
    int32_t adapter_;
    CoreGraphics::DisplayMode displayMode_;
    int32_t antiAliasQuality_;
    // The SetFullScreen message compares against this to decide whether a switch is needed at all.
    bool fullScreen_;
    // SetupGraphics does not carry this flag, so it keeps its default of true unless it is set
    // directly.
    bool windowedAllowed_;
    bool portrait_;
    bool fitToMonitor_;
    bool spareFlag_;
    bool alwaysOnTop_;
    // Defaults to true here, but setup always overwrites it with the value that was sent.
    bool verticalSync_;
    bool isOpen_;
    String windowTitle_;
    String iconName_;
    void* parentWindow_;
    // Kept in attach order, which is also the notification order; it may hold the same handler
    // more than once.
    Array<RefPtr<CoreGraphics::DisplayEventHandler>> eventHandlers_;
};

}  // namespace Base
