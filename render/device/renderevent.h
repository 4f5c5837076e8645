// What the render device tells its render event handlers.
#pragma once

namespace CoreGraphics {

class RenderEvent {
public:
    enum Code { InvalidCode = 0, DeviceOpen = 1, DeviceClose = 2, DeviceLost = 3, DeviceRestored = 4 };
    RenderEvent() = default;
    explicit RenderEvent(Code code) : code_(code) {}
    Code GetEventCode() const { return code_; }

private:
    Code code_ = InvalidCode;
};

}  // namespace CoreGraphics
