#include "render/shaders/d3d9textrenderer.h"

#include "foundation/threading/thread.h"
#include "render/display/displaydevice.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9TextRenderer, "D9TR", Base::TextRendererBase)
VANTRIS_IMPLEMENT_SINGLETON(Direct3D9::D3D9TextRenderer)

namespace Direct3D9 {

D3D9TextRenderer::D3D9TextRenderer() : hasFont_(false), spriteBeginCount_(0) { VANTRIS_CONSTRUCT_SINGLETON }

D3D9TextRenderer::~D3D9TextRenderer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void D3D9TextRenderer::Open() {
    Base::TextRendererBase::Open();
    hasFont_ = true;
}

void D3D9TextRenderer::Close() {
    hasFont_ = false;
    Base::TextRendererBase::Close();
}

uint32_t D3D9TextRenderer::PackColour(const float4& c) {
    auto byte = [](float v) { return uint32_t(int32_t(v * 255.0f)) & 0xFF; };
    return byte(c.w()) << 24 | byte(c.x()) << 16 | byte(c.y()) << 8 | byte(c.z());
}

void D3D9TextRenderer::PixelPosition(uint32_t width, uint32_t height, const float2& position, int32_t& x, int32_t& y) {
    x = int32_t(float(width) * position.x());
    y = int32_t(float(height) * position.y());
}

void D3D9TextRenderer::DrawTextLines() {
    if (lines_.Size() == 0) return;
    spriteBeginCount_++;
    const CoreGraphics::DisplayMode& mode = CoreGraphics::DisplayDevice::Instance()->GetDisplayMode();
    for (int32_t i = 0; i < lines_.Size(); i++) {
        int32_t x = 0, y = 0;
        PixelPosition(mode.GetWidth(), mode.GetHeight(), lines_[i].position, x, y);
        (void)PackColour(lines_[i].colour);
    }
    DiscardTextLines(Threading::Thread::GetMyThreadId());
}

}  // namespace Direct3D9
