// The game-side display settings: filled by the graphics feature unit from the command
// line, handed to the graphics handler in one SetupGraphics message by Open, which takes
// back the mode the display device actually chose.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/string.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

class Display : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Display)
    VANTRIS_DECLARE_SINGLETON(Display)

public:

    Display();
    ~Display() override;

    /// Sends the settings through the graphics interface and takes back the actual mode,
    /// full-screen flag and adapter.
    void Open();
    /// Nothing on the display changes.
    void Close() { isOpen_ = false; }
    bool IsOpen() const { return isOpen_; }
    CoreGraphics::DisplayMode GetCurrentAdapterDisplayMode(int32_t adapter);
    CoreGraphics::AdapterInfo GetAdapterInfo(int32_t adapter);

    void SetAdapter(int32_t a) { adapter_ = a; }
    int32_t GetAdapter() const { return adapter_; }
    void SetDisplayMode(const CoreGraphics::DisplayMode& m) { displayMode_ = m; }
    const CoreGraphics::DisplayMode& GetDisplayMode() const { return displayMode_; }
    void SetAntiAliasQuality(int32_t q) { antiAliasQuality_ = q; }
    int32_t GetAntiAliasQuality() const { return antiAliasQuality_; }
    void SetFullscreen(bool b) { fullScreen_ = b; }
    bool IsFullscreen() const { return fullScreen_; }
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
    void SetIconName(const String& n) { iconName_ = n; }
    const String& GetIconName() const { return iconName_; }
    void SetParentWindow(void* w) { parentWindow_ = w; }
    void* GetParentWindow() const { return parentWindow_; }
    void SetWindowTitle(const String& t) { windowTitle_ = t; }
    const String& GetWindowTitle() const { return windowTitle_; }

private:
    int32_t adapter_;
    CoreGraphics::DisplayMode displayMode_;
    int32_t antiAliasQuality_;
    bool fullScreen_;
    bool portrait_;
    bool fitToMonitor_;
    bool spareFlag_;
    bool alwaysOnTop_;
    bool verticalSync_;
    bool isOpen_;
    String iconName_;
    void* parentWindow_;
    String windowTitle_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::Display);
