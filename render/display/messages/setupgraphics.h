// Hands every display setting to the graphics handler, which opens the window and the
// render side, and answers the mode, full-screen flag and adapter actually used.
#pragma once

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"
#include "io/uri.h"
#include "render/display/adapterinfo.h"
#include "render/display/displaymode.h"

namespace Graphics {

// Request and answer in one message: the sender fills the settings fields, and the handler writes
// what it actually used into the three Actual fields, which may differ from what was asked. Read
// the Actual fields only after the message has been handled.
class SetupGraphics : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetupGraphics)
    VANTRIS_DECLARE_MSGID

    SetupGraphics();

    void SetAdapter(int32_t v) { adapter_ = v; }
    int32_t GetAdapter() const { return adapter_; }
    void SetDisplayMode(const CoreGraphics::DisplayMode& v) { displayMode_ = v; }
    const CoreGraphics::DisplayMode& GetDisplayMode() const { return displayMode_; }
    void SetAntiAliasQuality(int32_t v) { antiAliasQuality_ = v; }
    int32_t GetAntiAliasQuality() const { return antiAliasQuality_; }
    void SetFullScreen(bool v) { fullScreen_ = v; }
    bool GetFullScreen() const { return fullScreen_; }
    void SetPortrait(bool v) { portrait_ = v; }
    bool GetPortrait() const { return portrait_; }
    void SetFitToMonitor(bool v) { fitToMonitor_ = v; }
    bool GetFitToMonitor() const { return fitToMonitor_; }
    void SetSpareFlag(bool v) { spareFlag_ = v; }
    bool GetSpareFlag() const { return spareFlag_; }
    void SetAlwaysOnTop(bool v) { alwaysOnTop_ = v; }
    bool GetAlwaysOnTop() const { return alwaysOnTop_; }
    void SetVerticalSync(bool v) { verticalSync_ = v; }
    bool GetVerticalSync() const { return verticalSync_; }
    void SetIconName(const String& v) { iconName_ = v; }
    const String& GetIconName() const { return iconName_; }
    void SetWindowTitle(const String& v) { windowTitle_ = v; }
    const String& GetWindowTitle() const { return windowTitle_; }
    // A raw native window handle passed through unchanged; null unless set.
    void SetParentWindow(void* v) { parentWindow_ = v; }
    void* GetParentWindow() const { return parentWindow_; }
    // Written by the handler: the mode the set-up ended with.
    void SetActualDisplayMode(const CoreGraphics::DisplayMode& v) { actualDisplayMode_ = v; }
    const CoreGraphics::DisplayMode& GetActualDisplayMode() const { return actualDisplayMode_; }
    // Written by the handler as the state actually used; compare with GetFullScreen to see whether
    // the request held.
    void SetActualFullScreen(bool v) { actualFullScreen_ = v; }
    bool GetActualFullScreen() const { return actualFullScreen_; }
    // Written by the handler: the adapter actually used, next to the requested one in adapter_.
    void SetActualAdapter(int32_t v) { actualAdapter_ = v; }
    int32_t GetActualAdapter() const { return actualAdapter_; }

private:
    // Defaults: adapter 0, anti-alias 0, every flag false and strings empty, so an unset message
    // asks for a windowed set-up without vertical sync.
    int32_t adapter_ = 0;
    CoreGraphics::DisplayMode displayMode_;
    int32_t antiAliasQuality_ = 0;
    bool fullScreen_ = false;
    bool portrait_ = false;
    bool fitToMonitor_ = false;
    bool spareFlag_ = false;
    bool alwaysOnTop_ = false;
    bool verticalSync_ = false;
    String iconName_;
    String windowTitle_;
    void* parentWindow_ = nullptr;
    // The three Actual fields stay default-constructed, false and 0 until the handler answers, so
    // their values mean nothing before then.
    CoreGraphics::DisplayMode actualDisplayMode_;
    bool actualFullScreen_ = false;
    int32_t actualAdapter_ = 0;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::SetupGraphics);
