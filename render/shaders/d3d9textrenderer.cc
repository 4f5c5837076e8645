/*
 * Draws debug text lines as textured quads. Open builds a font atlas once per process, uploads it
 * as a texture and compiles a small sprite effect. Each DrawTextLines converts every queued line
 * to UTF-16 and lays out six clip-space vertices per visible glyph. It streams them into a vertex
 * buffer that only grows and draws them all in one pass. Without a GPU device, font or effect
 * nothing is drawn, but the queued lines are still discarded.
 */
#include "render/shaders/d3d9textrenderer.h"

#include "foundation/core/debug.h"
#include "foundation/threading/thread.h"
#include "foundation/util/win32stringconverter.h"
#include "render/device/renderdevice.h"
#include "render/display/displaydevice.h"

VANTRIS_IMPLEMENT_CLASS(Direct3D9::D3D9TextRenderer, "D9TR", Base::TextRendererBase)
VANTRIS_IMPLEMENT_SINGLETON(Direct3D9::D3D9TextRenderer)

namespace Direct3D9 {

namespace {

// The sprite batch's effect: glyph coverage from the atlas times the line's colour.
const char kTextEffect[] = R"(
texture Atlas;
vertex TextVertex {{
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vColour;
out vec2 vUv;
void main() { gl_Position = vec4(position, 1.0); vColour = colour; vUv = uv; }
}}
fragment TextPixel {{
uniform sampler2D Atlas;
in vec4 vColour;
in vec2 vUv;
out vec4 fragColour;
void main() { fragColour = vec4(vColour.rgb, vColour.a * texture(Atlas, vUv).a); }
}}
technique Sprite < string Mask = ""; > {
    pass Main {
        VertexProgram = TextVertex; FragmentProgram = TextPixel;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    }
}
)";

// Position 3, colour 4 and texture coordinates 2 floats: a 36-byte stride, with colour at byte 12
// and coordinates at byte 28 as in the layout.
constexpr int32_t kFloatsPerVertex = 9;
// 16,384 bytes of UTF-16: at most 8,191 units with the terminator.
constexpr int32_t kWideBytes = 16384;

// The 18-pixel bold font with glyphs 32 to 255, made once per process.
const Platform::FontAtlas* SharedFont() {
    // Function statics: the atlas is built on the first call only. After a failed build there is
    // no retry, and every later call returns null.
    static Platform::FontAtlas atlas;
    static bool tried = false;
    static bool ok = false;
    if (!tried) {
        tried = true;
        std::string error;
        ok = atlas.Build("Arial", true, 18, 32, 255, error);
        if (!ok) Print("D3D9TextRenderer: %s\n", error.c_str());
    }
    return ok ? &atlas : nullptr;
}

}  // namespace

D3D9TextRenderer::D3D9TextRenderer()
    : hasFont_(false), spriteBeginCount_(0), atlasTexture_(0), vertexBuffer_(0), vertexBufferBytes_(0) {
    VANTRIS_CONSTRUCT_SINGLETON
}

D3D9TextRenderer::~D3D9TextRenderer() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

void D3D9TextRenderer::Open() {
    Base::TextRendererBase::Open();
    // The font flag is raised before the early returns, so it is true even when no GPU objects get
    // made.
    hasFont_ = true;
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    Platform::GpuDevice* gpu = device ? device->GetGpuDevice() : nullptr;
    if (!gpu || gpu->GetRendererName() == "null") return;  // nothing to draw with
    const Platform::FontAtlas* font = SharedFont();
    if (!font) return;
    // A second Open first releases the objects of the earlier one.
    ReleaseGpuObjects();
    // Four bytes per pixel, so a row is width × 4 bytes; a 512-pixel-wide atlas has 2,048-byte
    // rows.
    atlasTexture_ = gpu->CreateTexture(font->GetWidth(), font->GetHeight(), font->GetPixels().data(), font->GetWidth() * 4);
    std::string error;
    // No effect pool is used, and the length leaves out the literal's terminator.
    effect_ = Platform::Effect::Parse(kTextEffect, sizeof(kTextEffect) - 1, nullptr, error);
    if (effect_ && !effect_->Compile(*gpu, error)) effect_.reset();
    if (!effect_) Print("D3D9TextRenderer: %s\n", error.c_str());
    // kWideBytes / 2 = 8,192 UTF-16 units, the room the converter is given.
    wide_.resize(kWideBytes / 2);
}

void D3D9TextRenderer::ReleaseGpuObjects() {
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    Platform::GpuDevice* gpu = device ? device->GetGpuDevice() : nullptr;
    if (gpu) {
        if (atlasTexture_) gpu->DestroyTexture(atlasTexture_);
        if (vertexBuffer_) gpu->DestroyBuffer(vertexBuffer_);
        if (effect_) effect_->OnLostDevice();
    }
    atlasTexture_ = 0;
    vertexBuffer_ = 0;
    vertexBufferBytes_ = 0;
    // Handles are zeroed even without a device, so a later Open starts from nothing.
    effect_.reset();
}

void D3D9TextRenderer::Close() {
    ReleaseGpuObjects();
    hasFont_ = false;
    Base::TextRendererBase::Close();
}

uint32_t D3D9TextRenderer::PackColour(const float4& c) {
    // Each component is scaled by 255 and truncated, then masked to one byte: 1.0 gives 255 and
    // 0.5 gives 127.
    auto byte = [](float v) { return uint32_t(int32_t(v * 255.0f)) & 0xFF; };
    // Alpha in the top byte, then red, green and blue.
    return byte(c.w()) << 24 | byte(c.x()) << 16 | byte(c.y()) << 8 | byte(c.z());
}

void D3D9TextRenderer::PixelPosition(uint32_t width, uint32_t height, const float2& position, int32_t& x, int32_t& y) {
    // Position is a fraction of the given size: 0.5 on an 800-pixel width gives x = 400.
    x = int32_t(float(width) * position.x());
    y = int32_t(float(height) * position.y());
}

void D3D9TextRenderer::AddLine(const CoreGraphics::DebugTextLine& line, uint32_t width, uint32_t height) {
    int32_t x = 0, y = 0;
    PixelPosition(width, height, line.position, x, y);
    // The converter's own limit: a longer text is its fatal error.
    const int32_t count = Win32StringConverter::UTF8ToWide(line.text, wide_.data(), kWideBytes);
    const Platform::FontAtlas* font = SharedFont();
    const CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    const float bbWidth = float(device->GetBackBufferWidth()), bbHeight = float(device->GetBackBufferHeight());
    const uint32_t packed = PackColour(line.colour);
    // Going through the packed form quantises each channel to steps of 1/255 before it reaches the
    // vertices, with alpha last as the shader expects.
    const float colour[4] = {float((packed >> 16) & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                             float(packed & 0xFF) / 255.0f, float(packed >> 24) / 255.0f};
    const float atlasW = float(font->GetWidth()), atlasH = float(font->GetHeight());
    // The line's position is its top-left corner; the first baseline lies one ascent below it.
    int32_t penX = x, baseline = y + font->GetAscent();
    // The loop stops one short of count, leaving out the final converted unit.
    for (int32_t i = 0; i < count - 1; i++) {
        uint32_t code = wide_[size_t(i)];
        // A newline moves the pen back to the line's x and the baseline down by one line height.
        if (code == '\n') {
            penX = x;
            baseline += font->GetLineHeight();
            continue;
        }
        // Codes the atlas lacks are drawn as '?'.
        if (!font->HasGlyph(code)) code = '?';
        const Platform::GlyphMetrics& g = font->Glyph(code);
        // Glyphs with no area add no quad but still advance the pen.
        if (g.width > 0 && g.height > 0) {
            const float left = float(penX + g.bearingX), top = float(baseline - g.bearingY);
            // Pixels to clip space, with y pointing up: x = left / width × 2 − 1 and y = 1 − top /
            // height × 2. On an 800 × 600 back buffer, left 400 gives x0 = 0 and top 150 gives y0
            // = 0.5.
            const float x0 = left / bbWidth * 2.0f - 1.0f, x1 = (left + float(g.width)) / bbWidth * 2.0f - 1.0f;
            const float y0 = 1.0f - top / bbHeight * 2.0f, y1 = 1.0f - (top + float(g.height)) / bbHeight * 2.0f;
            // Texture coordinates are the glyph's rectangle in the atlas divided by the atlas
            // size.
            const float u0 = float(g.x) / atlasW, u1 = float(g.x + g.width) / atlasW;
            const float v0 = float(g.y) / atlasH, v1 = float(g.y + g.height) / atlasH;
            // Two triangles per glyph: top-left, top-right, bottom-right, then top-left,
            // bottom-right, bottom-left.
            const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                         {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
            for (const auto& c : corners)
                vertices_.insert(vertices_.end(), {c[0], c[1], 0.0f, colour[0], colour[1], colour[2], colour[3], c[2], c[3]});
        }
        penX += g.advance;
    }
}

void D3D9TextRenderer::DrawTextLines() {
    // With no lines the call returns before counting a sprite begin or discarding anything.
    if (lines_.Size() == 0) return;
    spriteBeginCount_++;
    const CoreGraphics::DisplayMode& mode = CoreGraphics::DisplayDevice::Instance()->GetDisplayMode();
    CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
    Platform::GpuDevice* gpu = device ? device->GetGpuDevice() : nullptr;
    if (gpu && effect_ && atlasTexture_) {
        vertices_.clear();
        // Positions scale by the display mode's size, while AddLine maps pixels to clip space by
        // the back buffer's size.
        for (int32_t i = 0; i < lines_.Size(); i++) AddLine(lines_[i], mode.GetWidth(), mode.GetHeight());
        const size_t bytes = vertices_.size() * sizeof(float);
        if (bytes > 0) {
            // A buffer that is too small is replaced by one twice the needed size and is never
            // shrunk. 1,000 floats (4,000 bytes) make an 8,000-byte buffer that serves until a
            // frame needs more.
            if (bytes > vertexBufferBytes_) {
                if (vertexBuffer_) gpu->DestroyBuffer(vertexBuffer_);
                vertexBufferBytes_ = bytes * 2;
                vertexBuffer_ = gpu->CreateBuffer(vertexBufferBytes_, true);
            }
            gpu->UpdateBuffer(vertexBuffer_, vertices_.data(), bytes, true);
            static const Platform::VertexAttribute kLayout[] = {
                {0, 0, 0, Platform::AttributeFormat::Float3},
                {1, 0, 12, Platform::AttributeFormat::Float4},
                {2, 0, 28, Platform::AttributeFormat::Float2}};
            gpu->SetVertexLayout(kLayout, 3);
            gpu->SetStreamSource(0, vertexBuffer_, 0, kFloatsPerVertex * int32_t(sizeof(float)));
            // The atlas texture is bound to parameter 0 of the text effect before the pass starts.
            effect_->SetTexture(0, atlasTexture_);
            effect_->Begin();
            effect_->BeginPass(*gpu, 0);
            // Nine floats per vertex and six vertices per drawn glyph.
            gpu->Draw(Platform::Topology::Triangles, 0, int32_t(vertices_.size() / kFloatsPerVertex));
            effect_->EndPass();
            effect_->End();
            // The stream is unbound after the draw so later drawing does not use this buffer by
            // accident.
            gpu->SetStreamSource(0, 0, 0, 0);
        }
    }
    // The calling thread's queued lines are discarded whether or not anything was drawn.
    DiscardTextLines(Threading::Thread::GetMyThreadId());
}

}  // namespace Direct3D9
