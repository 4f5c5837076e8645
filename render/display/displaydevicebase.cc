/*
 * Implements the platform-neutral display device level. Opening and closing only announce
 * themselves to the attached display-event handlers and flip the open flag. The handler list is
 * kept in attach order. The adapter queries answer with empty or default values for deeper levels
 * to replace.
 */
#include "render/display/displaydevicebase.h"

VANTRIS_IMPLEMENT_CLASS(Base::DisplayDeviceBase, "DSDB", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Base::DisplayDeviceBase)

namespace Base {

using CoreGraphics::DisplayEvent;

DisplayDeviceBase::DisplayDeviceBase()
    : adapter_(0), antiAliasQuality_(0), fullScreen_(false), windowedAllowed_(true), portrait_(false),
      fitToMonitor_(true), spareFlag_(false), alwaysOnTop_(false), verticalSync_(true), isOpen_(false),
      windowTitle_("Vantris3 Application Window"), iconName_("VantrisIcon"), parentWindow_(nullptr),
      eventHandlers_(0, 8) {
    VANTRIS_CONSTRUCT_SINGLETON
}

DisplayDeviceBase::~DisplayDeviceBase() { VANTRIS_DESTRUCT_SINGLETON }

bool DisplayDeviceBase::Open() {
    // Handlers get DisplayOpen before isOpen_ is set, so IsOpen is still false while they run;
    // Close mirrors this, notifying while the device still reports open.
    NotifyEventHandlers(DisplayEvent(DisplayEvent::DisplayOpen));
    isOpen_ = true;
    return true;
}

void DisplayDeviceBase::Close() {
    NotifyEventHandlers(DisplayEvent(DisplayEvent::DisplayClose));
    isOpen_ = false;
}

void DisplayDeviceBase::AttachEventHandler(const RefPtr<CoreGraphics::DisplayEventHandler>& handler) {
    // There is no duplicate check, so a handler attached twice receives every event twice.
    eventHandlers_.Append(handler);
    handler->OnAttach();
}

void DisplayDeviceBase::RemoveEventHandler(const RefPtr<CoreGraphics::DisplayEventHandler>& handler) {
    for (int32_t i = 0; i < eventHandlers_.Size(); i++) {
        if (eventHandlers_[i] == handler) {
            // The extra reference keeps the handler alive after EraseIndex drops the array's copy,
            // until OnRemove returns. Only the first match is removed, and a handler that is not
            // in the list gets no OnRemove.
            RefPtr<CoreGraphics::DisplayEventHandler> keep = handler;
            eventHandlers_.EraseIndex(i);
            keep->OnRemove();
            return;
        }
    }
}

bool DisplayDeviceBase::NotifyEventHandlers(const DisplayEvent& event) {
    bool handled = false;
    // The |= does not short-circuit, so every handler receives the event even after an earlier one
    // has handled it.
    for (int32_t i = 0; i < eventHandlers_.Size(); i++) handled |= eventHandlers_[i]->PutEvent(event);
    return handled;
}

bool DisplayDeviceBase::AdapterExists(int32_t) { return false; }

Array<CoreGraphics::DisplayMode> DisplayDeviceBase::GetAvailableDisplayModes(int32_t, CoreGraphics::PixelFormat::Code) {
    return Array<CoreGraphics::DisplayMode>();
}

bool DisplayDeviceBase::SupportsDisplayMode(int32_t, const CoreGraphics::DisplayMode&) { return false; }

CoreGraphics::DisplayMode DisplayDeviceBase::GetCurrentAdapterDisplayMode(int32_t) { return CoreGraphics::DisplayMode(); }

CoreGraphics::AdapterInfo DisplayDeviceBase::GetAdapterInfo(int32_t) { return CoreGraphics::AdapterInfo(); }

}  // namespace Base
