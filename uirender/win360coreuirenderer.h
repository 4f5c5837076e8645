// The device half of the UI renderer: owns the shared dynamic vertex stream and the three
// interface shaders, runs the per-frame update of particles, transition effects and
// videos (answering their finished-queries), turns the render records into batched
// quads in draw order (DrawElements), draws the batches, shows the start-up splash while
// it is active, collects unused textures and survives device loss.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/matrix44.h"
#include "render/device/primitivegroup.h"
#include "render/device/texture.h"
#include "render/device/vertexbuffer.h"
#include "render/shaders/shaderinstance.h"
#include "uirender/coreuirendererbase.h"
#include "uirender/startup.h"
#include "uirender/uivertexstream.h"

class Win360CoreUIRenderer : public CoreUIRendererBase {
    VANTRIS_DECLARE_CLASS(Win360CoreUIRenderer)
    VANTRIS_DECLARE_SINGLETON(Win360CoreUIRenderer)

public:
    Win360CoreUIRenderer();
    ~Win360CoreUIRenderer() override;

    void Open() override;
    void Close() override;
    void Update(int32_t frameNumber, double time) override;
    virtual void Render();
    void OnLostDevice();
    void OnResetDevice();
    void SetPause(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }
    void CreateVertexBuffer();
    void CollectTextureGarbage();

    /// Writes the frame's records into the vertex stream (flushing through DrawBatches
    /// when the stream fills) and leaves the last batches in the batch list.
    void DrawElements();
    /// Draws the batches and empties the list.
    void DrawBatches(Array<UIRenderBatch>& batches);
    /// True when no texture of the records is still loading.
    bool AllTexturesLoaded() const;

    void SetHiddenKind(int32_t kind, bool hidden);
    const Array<int32_t>& GetHiddenKinds() const { return hiddenKinds_; }
    void SetTextureGarbageEnabled(bool on) { textureGarbageEnabled_ = on; }
    bool IsTextureGarbageEnabled() const { return textureGarbageEnabled_; }
    const RefPtr<CoreGraphics::ShaderInstance>& GetGuiShader() const { return guiShader_; }
    const RefPtr<CoreGraphics::ShaderInstance>& GetQuadShader() const { return quadShader_; }
    const RefPtr<CoreGraphics::ShaderInstance>& GetFullscreenShader() const { return fullscreenShader_; }
    const RefPtr<Startup>& GetStartup() const { return startup_; }
    const RefPtr<CoreGraphics::VertexBuffer>& GetVertexBuffer() const { return vertexBuffer_; }
    Array<UIRenderBatch>& GetBatches() { return batches_; }
    int32_t GetVertexCount() const { return vertexCount_; }
    double GetCurrentTime() const { return currentTime_; }
    /// Batches drawn through the device since Open (tests and the frame statistics).
    int32_t GetDrawnBatchCount() const { return drawnBatches_; }
    /// Records of the last frame left undrawn under a full-screen opaque picture.
    int32_t GetCoveredRecordCount() const { return coveredRecords_; }
    /// Times the stream filled up in the last frame and was drawn before going on.
    int32_t GetLastFlushCount() const { return stream_.GetFlushCount(); }
    /// True when the last Render drew nothing: an opaque full-screen picture covered the
    /// frame, only still records lay over it, and they wrote the same vertices from the
    /// same texture images as in the frame drawn before, so the back buffer already holds
    /// the picture (the loading screen's frames while nothing on it changes).
    bool RepeatedLastFrame() const { return repeated_; }
    /// Something else drew into the back buffer (or it was lost): the next frame is drawn.
    void ForgetLastFrame() { keptFrame_ = false; }

private:
    /// Starts the frame's stream on the mapped vertex buffer.
    void BeginStream();
    /// Clears the back buffer, once per frame, before the frame's first draw: a
    /// screen that covers only part of it (the credits over a level without a background)
    /// must not show what earlier frames left there.
    void ClearBackBufferOnce();
    void EndStream();
    void DrawPlainQuadRun(int32_t& index, float depthRange, float left, float right, int32_t& elementCount,
                          int32_t& sceneCount);
    /// The black bars beside the picture and the border picture tiled down them, drawn as it
    /// is (white) over everything of the frame.
    void DrawLetterbox(float bx, float by);
    /// True for a visible quad that hides everything drawn before it: a picture without an
    /// alpha channel at full opacity over the whole screen.
    bool CoversScreen(const RenderElement& element) const;
    /// Index in the draw list of the last record that covers the screen, -1 when none does.
    int32_t CoverIndex() const;
    /// Index of the last record that covers the screen (0 when none does); the records
    /// before it are counted for the frame but not drawn.
    int32_t SkipCoveredRecords(int32_t& elementCount, int32_t& sceneCount);
    bool IsHidden(int32_t kind) const { return hiddenKinds_.FindIndex(kind) != -1; }
    /// With the frame's vertices still mapped: whether the frame repeats the kept one
    /// (then `repeated_`); a frame that may be repeated becomes the kept one.
    void CompareWithKeptFrame(bool repeatable);

    /// What a batch drew from: the texture image (and its version) and the shader.
    struct BatchKey {
        const void* texture;
        uint32_t version;
        const void* shader;
        int32_t firstVertex;
        int32_t vertexCount;
        bool quads;
        bool operator==(const BatchKey& other) const {
            return texture == other.texture && version == other.version && shader == other.shader &&
                   firstVertex == other.firstVertex && vertexCount == other.vertexCount && quads == other.quads;
        }
    };
    BatchKey KeyOf(const UIRenderBatch& batch) const;

    float halfPixelX_;
    float halfPixelY_;
    double currentTime_;
    double lastCollectTime_;
    Array<int32_t> hiddenKinds_;
    bool textureGarbageEnabled_;
    RefPtr<Startup> startup_;
    Array<UIRenderBatch> batches_;
    RefPtr<CoreGraphics::VertexBuffer> vertexBuffer_;
    InternedString diffMapSemantic_;
    CoreGraphics::PrimitiveGroup primitiveGroup_;
    int32_t vertexCount_;
    RefPtr<CoreGraphics::ShaderInstance> guiShader_;
    RefPtr<CoreGraphics::ShaderInstance> quadShader_;
    RefPtr<CoreGraphics::ShaderInstance> fullscreenShader_;
    double lastUpdateTime_;
    bool paused_;
    UIVertexStream stream_;
    // Per-frame display facts of DrawElements.
    float displayW_, displayH_, offX_, offY_, sx_, sy_;
    bool fullScreen_;
    matrix44 letterbox_;
    int32_t drawnBatches_;
    int32_t coveredRecords_;
    // The last frame drawn that may be repeated: its vertices and batches.
    std::vector<UIVertex> keptVertices_;
    std::vector<BatchKey> keptBatches_;
    bool keptFrame_ = false;
    bool repeated_ = false;
    bool clearedThisFrame_ = false;
    // Bound for batches without a texture, so untextured quads show their colour.
    RefPtr<CoreGraphics::Texture> whiteTexture_;
};

VANTRIS_REGISTER_CLASS(Win360CoreUIRenderer);
