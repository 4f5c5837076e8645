// The GPU layer's contract: textures, vertex buffers, vertex layouts, GLSL programs,
// blend state, draws and read-back, on the context of the main window. The render device
// and the effect runtime call only this header; back ends: OpenGL 3.3 core through
// libepoxy (glgpudevice.cc) and a null device that keeps the objects and draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

enum class BlendFactor { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor };
enum class BlendOp { Add, Subtract, RevSubtract, Min, Max };

struct BlendState {
    bool enabled = false;
    BlendFactor src = BlendFactor::One;
    BlendFactor dest = BlendFactor::Zero;
    BlendOp op = BlendOp::Add;
};

enum class AttributeFormat { Float1, Float2, Float3, Float4, UByte4, Short2, Short4, UByte4N, Short2N, Short4N, ByteColor };

/// One vertex attribute: the program input location it feeds, its stream, byte offset in
/// the stream's vertex and format.
struct VertexAttribute {
    int32_t location = 0;
    int32_t stream = 0;
    int32_t offset = 0;
    AttributeFormat format = AttributeFormat::Float4;
};

/// `Quads`: every four vertices are the corners of one quad, drawn as the triangles of
/// corners 0, 3, 1 and 3, 2, 1 through an index buffer the device keeps, so a writer
/// stores each corner once and the driver shades it once.
enum class Topology { Points, Lines, LineStrip, Triangles, TriangleStrip, Quads };

class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    /// Called by the render device once its context is current; false when the context
    /// lacks OpenGL 3.3.
    virtual bool Open() = 0;
    /// Called when the render device closes; every object made by this device is freed.
    virtual void Close() = 0;
    /// A text naming the driver and renderer.
    virtual std::string GetRendererName() const = 0;

    /// The back buffer is an offscreen colour buffer of this size that every draw goes to;
    /// called at creation and at each reset. Presenting copies it to the window.
    virtual bool SetupBackBuffer(int32_t width, int32_t height) = 0;
    /// Copies the back buffer onto the window's drawable of the given size, scaled to the
    /// largest centred rectangle of its own shape (FitPicture), with black bars around it.
    virtual void CopyBackBufferToWindow(int32_t windowWidth, int32_t windowHeight) = 0;

    /// An offscreen colour buffer of its own (a render target other than the back buffer);
    /// 0 when it cannot be made.
    virtual uint32_t CreateFramebuffer(int32_t width, int32_t height) = 0;
    virtual void DestroyFramebuffer(uint32_t framebuffer) = 0;
    /// Where draws go from now on: a framebuffer, or 0 for the back buffer.
    virtual void BindFramebuffer(uint32_t framebuffer) = 0;
    /// Copies a framebuffer's picture into a texture of the same size, top row first.
    virtual void ResolveFramebuffer(uint32_t framebuffer, uint32_t texture, int32_t width, int32_t height) = 0;
    /// Reads a framebuffer's pixels (0: the back buffer) as BGRA, rows top first.
    virtual bool ReadFramebuffer(uint32_t framebuffer, int32_t width, int32_t height, void* bgraTopDown) = 0;

    /// A texture of BGRA bytes (rows top first, `pitch` bytes apart; data may be null).
    virtual uint32_t CreateTexture(int32_t width, int32_t height, const void* bgra, int32_t pitch) = 0;
    virtual void UpdateTexture(uint32_t texture, int32_t width, int32_t height, const void* bgra, int32_t pitch) = 0;
    virtual void DestroyTexture(uint32_t texture) = 0;
    /// Copies the current back buffer's top-left width × height into a new texture.
    virtual uint32_t CopyBackBufferToTexture(int32_t width, int32_t height) = 0;

    virtual uint32_t CreateBuffer(size_t bytes, bool dynamic) = 0;
    /// Replaces the buffer's bytes (`discard`: the old contents are orphaned first).
    virtual void UpdateBuffer(uint32_t buffer, const void* data, size_t bytes, bool discard) = 0;
    virtual void DestroyBuffer(uint32_t buffer) = 0;

    /// Compiles and links a program from GLSL sources; 0 and `log` on failure.
    virtual uint32_t CreateProgram(const char* vertexSource, const char* fragmentSource, std::string& log) = 0;
    virtual void DestroyProgram(uint32_t program) = 0;
    /// -1 when the program has no such active uniform.
    virtual int32_t GetUniformLocation(uint32_t program, const char* name) = 0;
    virtual void UseProgram(uint32_t program) = 0;
    virtual void SetUniformInt(int32_t location, int32_t value) = 0;
    virtual void SetUniformFloats(int32_t location, int32_t count, const float* values) = 0;
    /// Sixteen floats, rows first (the row-vector convention of the engine's matrices).
    virtual void SetUniformMatrix(int32_t location, const float* rowsFirst) = 0;
    virtual void BindTexture(int32_t unit, uint32_t texture) = 0;

    /// Draw state.
    virtual void SetVertexLayout(const VertexAttribute* attributes, int32_t count) = 0;
    virtual void SetStreamSource(int32_t stream, uint32_t buffer, size_t byteOffset, int32_t stride) = 0;
    virtual void SetBlendState(const BlendState& state) = 0;
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    /// Framebuffers have no depth buffer (nothing tests depth): `depth` clears nothing.
    virtual void Clear(bool colour, bool depth, const float rgba[4], float depthValue) = 0;
    virtual void Draw(Topology topology, int32_t firstVertex, int32_t vertexCount) = 0;
    /// Waits until the GPU has finished every command.
    virtual void Finish() = 0;
    /// Reads back buffer pixels as BGRA, rows top first; false when not possible.
    virtual bool ReadPixels(int32_t width, int32_t height, void* bgraTopDown) = 0;
};

/// The OpenGL device (needs a current 3.3 core context) or the null device.
std::unique_ptr<GpuDevice> CreateGlGpuDevice();
std::unique_ptr<GpuDevice> CreateNullGpuDevice();

}  // namespace Platform
