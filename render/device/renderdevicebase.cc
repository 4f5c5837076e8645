/*
 * Keeps the device's render event handlers: attaching appends and calls OnAttach, removing erases
 * the first match and calls OnRemove, notifying hands an event to each handler in order.
 */
#include "render/device/renderdevicebase.h"

#include "render/shaders/shaderinstance.h"

VANTRIS_IMPLEMENT_CLASS(Base::RenderDeviceBase, "RNDB", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Base::RenderDeviceBase)

namespace Base {

RenderDeviceBase::RenderDeviceBase()
    : eventHandlers_(0, 8), streamVertexOffsets_{0, 0}, isOpen_(false), inNotifyEventHandlers_(false),
      inBeginFrame_(false), inBeginPass_(false) {
    VANTRIS_CONSTRUCT_SINGLETON
}

RenderDeviceBase::~RenderDeviceBase() { VANTRIS_DESTRUCT_SINGLETON }

void RenderDeviceBase::AttachEventHandler(const RefPtr<CoreGraphics::RenderEventHandler>& handler) {
    // Duplicates are not checked, so attaching twice appends twice and one RemoveEventHandler
    // takes out only the first entry.
    eventHandlers_.Append(handler);
    handler->OnAttach();
}

void RenderDeviceBase::RemoveEventHandler(const RefPtr<CoreGraphics::RenderEventHandler>& handler) {
    for (int32_t i = 0; i < eventHandlers_.Size(); i++) {
        if (eventHandlers_[i] == handler) {
            // A copy keeps the handler alive through the erase, since the argument may be the
            // erased element itself or the array may hold its last reference.
            RefPtr<CoreGraphics::RenderEventHandler> keep = handler;
            eventHandlers_.EraseIndex(i);
            keep->OnRemove();
            return;
        }
    }
}

bool RenderDeviceBase::NotifyEventHandlers(const CoreGraphics::RenderEvent& event) {
    inNotifyEventHandlers_ = true;
    bool handled = false;
    // |= still calls every PutEvent after one returns true; with no handlers the result is false.
    for (int32_t i = 0; i < eventHandlers_.Size(); i++) handled |= eventHandlers_[i]->PutEvent(event);
    inNotifyEventHandlers_ = false;
    return handled;
}

}  // namespace Base
