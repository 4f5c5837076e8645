// One display mode or window placement: position, size, letterbox offsets, aspect, pixel
// format and two flags. Copied by value between the settings, the messages and the device.
#pragma once

#include <cstdint>

#include "render/device/pixelformat.h"

namespace CoreGraphics {

class DisplayMode {
public:
    DisplayMode() = default;
    /// Aspect from the size; everything else default.
    DisplayMode(int32_t x, int32_t y, uint32_t width, uint32_t height, PixelFormat::Code format)
        : x_(x), y_(y), width_(width), height_(height), aspect_(float(width) / float(height)), pixelFormat_(format) {}

    /// Compares position, size, aspect and pixel format; offsets and flags are ignored.
    bool operator==(const DisplayMode& rhs) const {
        return x_ == rhs.x_ && y_ == rhs.y_ && width_ == rhs.width_ && height_ == rhs.height_ &&
               aspect_ == rhs.aspect_ && pixelFormat_ == rhs.pixelFormat_;
    }
    bool operator!=(const DisplayMode& rhs) const { return !(*this == rhs); }

    void SetXPos(int32_t x) { x_ = x; }
    int32_t GetXPos() const { return x_; }
    void SetYPos(int32_t y) { y_ = y; }
    int32_t GetYPos() const { return y_; }
    void SetWidth(uint32_t w) { width_ = w; }
    uint32_t GetWidth() const { return width_; }
    void SetHeight(uint32_t h) { height_ = h; }
    uint32_t GetHeight() const { return height_; }
    void SetLetterboxOffsetX(float v) { letterboxOffsetX_ = v; }
    float GetLetterboxOffsetX() const { return letterboxOffsetX_; }
    void SetLetterboxOffsetY(float v) { letterboxOffsetY_ = v; }
    float GetLetterboxOffsetY() const { return letterboxOffsetY_; }
    void SetAspectRatio(float a) { aspect_ = a; }
    float GetAspectRatio() const { return aspect_; }
    void SetPixelFormat(PixelFormat::Code f) { pixelFormat_ = f; }
    PixelFormat::Code GetPixelFormat() const { return pixelFormat_; }
    void SetFullscreen(bool b) { fullScreen_ = b; }
    bool IsFullscreen() const { return fullScreen_; }
    void SetWindowedAllowed(bool b) { windowedAllowed_ = b; }
    bool IsWindowedAllowed() const { return windowedAllowed_; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    uint32_t width_ = 1024;
    uint32_t height_ = 768;
    float letterboxOffsetX_ = 0.0f;
    float letterboxOffsetY_ = 0.0f;
    float aspect_ = 1024.0f / 768.0f;
    PixelFormat::Code pixelFormat_ = PixelFormat::X8R8G8B8;
    bool fullScreen_ = false;
    bool windowedAllowed_ = true;
};

}  // namespace CoreGraphics
