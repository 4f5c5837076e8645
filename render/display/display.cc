/*
 * Keeps the game's wanted display settings and turns them into one SetupGraphics message. Open
 * copies every field into it and sends it through the graphics interface, whose handler runs at
 * once on this thread. It then writes back the mode, full-screen flag and adapter the device
 * settled on. The two adapter queries work the same way with their own messages. Settings must be
 * made before Open, because the setters only store values and nothing else sends them.
 */
#include "render/display/display.h"

#include "render/display/graphicsinterface.h"
#include "render/display/messages/getadapterinfo.h"
#include "render/display/messages/getcurrentadapterdisplaymode.h"
#include "render/display/messages/setupgraphics.h"

VANTRIS_IMPLEMENT_CLASS(Graphics::Display, "DISP", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Graphics::Display)

namespace Graphics {

// These defaults are what the device opens with, since Open sends every one of them and the
// graphics handler copies each into the display device.
Display::Display()
    : adapter_(0), antiAliasQuality_(0), fullScreen_(true), portrait_(false), fitToMonitor_(true), spareFlag_(false),
      alwaysOnTop_(false), verticalSync_(false), isOpen_(false), iconName_("Icon"), parentWindow_(nullptr),
      windowTitle_("Vostrel game") {
    VANTRIS_CONSTRUCT_SINGLETON
}

Display::~Display() { VANTRIS_DESTRUCT_SINGLETON }

void Display::Open() {
    RefPtr<SetupGraphics> msg = SetupGraphics::Create();
    msg->SetAdapter(adapter_);
    msg->SetDisplayMode(displayMode_);
    msg->SetAntiAliasQuality(antiAliasQuality_);
    msg->SetFullScreen(fullScreen_);
    msg->SetPortrait(portrait_);
    msg->SetFitToMonitor(fitToMonitor_);
    msg->SetSpareFlag(spareFlag_);
    msg->SetAlwaysOnTop(alwaysOnTop_);
    msg->SetVerticalSync(verticalSync_);
    msg->SetIconName(iconName_);
    msg->SetWindowTitle(windowTitle_);
    msg->SetParentWindow(parentWindow_);
    GraphicsInterface::Instance()->SendWait(msg.Get());
    displayMode_ = msg->GetActualDisplayMode();
    fullScreen_ = msg->GetActualFullScreen();
    adapter_ = msg->GetActualAdapter();
    isOpen_ = true;
}

CoreGraphics::DisplayMode Display::GetCurrentAdapterDisplayMode(int32_t adapter) {
    RefPtr<Graphics::GetCurrentAdapterDisplayMode> msg = Graphics::GetCurrentAdapterDisplayMode::Create();
    msg->SetAdapter(adapter);
    GraphicsInterface::Instance()->SendWait(msg.Get());
    return msg->GetDisplayMode();
}

CoreGraphics::AdapterInfo Display::GetAdapterInfo(int32_t adapter) {
    RefPtr<Graphics::GetAdapterInfo> msg = Graphics::GetAdapterInfo::Create();
    msg->SetAdapter(adapter);
    GraphicsInterface::Instance()->SendWait(msg.Get());
    return msg->GetInfo();
}

}  // namespace Graphics
