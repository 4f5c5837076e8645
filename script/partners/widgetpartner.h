// Script::WidgetPartner: what the scripts ask of the widget manager (registered as "UIManager"):
// its dispatcher, where interface elements raise input messages, and its input switch.
#pragma once

#include "foundation/messaging/dispatcher.h"

namespace Script {

class WidgetPartner {
public:
    virtual ~WidgetPartner() = default;
    virtual Messaging::Dispatcher* GetWidgetDispatcher() = 0;
    /// Whether the interface windows take mouse input.
    virtual void SetInputOn(bool on) = 0;
};

}  // namespace Script
