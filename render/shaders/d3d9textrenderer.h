// The device level of the text renderer: draws the debug text lines with an 18-pixel bold
// font over the finished frame, in one sprite batch, and keeps only other threads' lines.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/effect.h"
#include "platform/display/fontatlas.h"
#include "render/shaders/textrendererbase.h"

namespace Direct3D9 {

class D3D9TextRenderer : public Base::TextRendererBase {
    VANTRIS_DECLARE_CLASS(D3D9TextRenderer)
    VANTRIS_DECLARE_SINGLETON(D3D9TextRenderer)

public:

    D3D9TextRenderer();
    ~D3D9TextRenderer() override;

    /// Opens and makes the font and the sprite batch.
    void Open();
    /// Drops the font, the sprite batch and every line.
    void Close();
    /// Draws every line, then discards the calling thread's lines.
    void DrawTextLines();

    /// A colour as Direct3D packs it: alpha, red, green, blue bytes from the top.
    static uint32_t PackColour(const float4& colour);
    /// Top-left pixel of a line on a display of the given size.
    static void PixelPosition(uint32_t width, uint32_t height, const float2& position, int32_t& x, int32_t& y);
    /// How many sprite batches were begun (one per frame that had lines).
    int32_t GetSpriteBeginCount() const { return spriteBeginCount_; }
    bool HasFont() const { return hasFont_; }

private:
    /// Appends the glyph quads of one line to the vertex list.
    void AddLine(const CoreGraphics::DebugTextLine& line, uint32_t width, uint32_t height);
    void ReleaseGpuObjects();

    bool hasFont_;
    int32_t spriteBeginCount_;
    uint32_t atlasTexture_;
    uint32_t vertexBuffer_;
    size_t vertexBufferBytes_;
    std::unique_ptr<Platform::Effect> effect_;
    std::vector<float> vertices_;  // keeps its capacity: a steady frame allocates nothing
    std::vector<char16_t> wide_;
};

}  // namespace Direct3D9
