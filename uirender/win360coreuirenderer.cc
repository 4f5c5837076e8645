/*
 * The user-interface renderer for the device. Each frame it advances particles, effects and
 * videos, then turns the sorted draw list of records into vertices in one mapped vertex buffer,
 * grouped into batches by texture and shader, and draws each batch in its own pass. Records under
 * the topmost opaque full-screen picture are skipped, but they are still counted and their
 * textures uploaded. When such a frame's vertices and batch keys equal the kept copy of the last
 * one, the batches are not drawn again. Letterboxing maps quads into the display's picture area
 * and draws bars and border tiles around it. Device loss releases the buffer, shader state and
 * captures, and reset rebuilds them.
 */
#include "uirender/win360coreuirenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/core/debug.h"
#include "render/device/memoryvertexbufferloader.h"
#include "render/device/renderdevice.h"
#include "render/device/texture.h"
#include "render/display/displaydevice.h"
#include "render/resources/resourcemanager.h"
#include "render/shaders/shaderserver.h"
#include "render/shaders/shadervariable.h"
#include "uirender/fontserver.h"
#include "uirender/magicserver.h"

VANTRIS_IMPLEMENT_CLASS(Win360CoreUIRenderer, "WUIR", CoreUIRendererBase)
VANTRIS_IMPLEMENT_SINGLETON(Win360CoreUIRenderer)

using CoreUI::UIRenderData;

namespace {

// Null when the shader server is missing or not open.
RefPtr<CoreGraphics::ShaderInstance> MakeShader(const char* id) {
    if (!CoreGraphics::ShaderServer::HasInstance() || !CoreGraphics::ShaderServer::Instance()->IsOpen()) return nullptr;
    return CoreGraphics::ShaderServer::Instance()->CreateShaderInstance(id);
}

// Discards the shader's resources before dropping the reference; a null shader stays null.
void DiscardShader(RefPtr<CoreGraphics::ShaderInstance>& shader) {
    if (shader) shader->Discard();
    shader = nullptr;
}

// The kinds that DrawPlainQuadRun draws as textured or coloured quads.
bool IsPlainQuad(int32_t kind) {
    return kind == UIRenderData::ElementQuad || kind == UIRenderData::SceneQuad || kind == UIRenderData::ColouredQuad;
}

// Cuts an upright quad that reaches past the clip volume's sides (x or y beyond -1 or 1) at
// them, moving its texture coordinates with its corners, so the picture keeps its place.
// Mesa's software rasteriser has no guard band: a single vertex outside sends its whole draw
// call down the clipping path, many times slower than the plain one (a crowded level's few
// pictures at the screen's edges made every frame four times as costly). The pixels are the
// same: no pixel centre lies outside the volume, the colour is one for all corners, and the
// texture coordinates stay an affine function of the position. Quads turned at an angle or
// with texture coordinates that are not affine are left to the device. False when nothing
// of the quad is inside.
bool CutToClipVolume(float4 corners[4], float2 uv[4]) {
    float l = corners[0].x(), r = l, b = corners[0].y(), t = b;
    for (int32_t k = 1; k < 4; k++) {
        l = std::min(l, corners[k].x());
        r = std::max(r, corners[k].x());
        b = std::min(b, corners[k].y());
        t = std::max(t, corners[k].y());
    }
    // Wholly inside: nothing to cut. Wholly outside, touching a side included: nothing to draw.
    if (l >= -1.0f && r <= 1.0f && b >= -1.0f && t <= 1.0f) return true;
    if (l >= 1.0f || r <= -1.0f || b >= 1.0f || t <= -1.0f) return false;
    // One corner at each combination of the sides: the corner index by (right, top).
    int32_t at[4] = {-1, -1, -1, -1};
    for (int32_t k = 0; k < 4; k++) {
        const bool left = corners[k].x() == l, right = corners[k].x() == r;
        const bool bottom = corners[k].y() == b, top = corners[k].y() == t;
        // A corner on neither the minimum nor the maximum of an axis means the quad is turned, and
        // a zero-width or zero-height box has no texture step per unit; both cases are left to the
        // device untouched.
        if (!(left || right) || !(bottom || top) || l == r || b == t) return true;
        const int32_t slot = (right ? 2 : 0) + (top ? 1 : 0);
        // Two corners in one slot mean a degenerate shape, which is also left alone.
        if (at[slot] != -1) return true;
        at[slot] = k;
    }
    const float2 lb = uv[at[0]], lt = uv[at[1]], rb = uv[at[2]], rt = uv[at[3]];
    const float2 du(rb.x() - lb.x(), rb.y() - lb.y()), dv(lt.x() - lb.x(), lt.y() - lb.y());
    // For an affine mapping the top edge's texture step equals the bottom's; skew is their
    // difference, and a skew above 1e-5 of the largest step means the mapping is not affine. The
    // 1e-6 floor keeps the tolerance above zero when all corners share one texture coordinate.
    const float skewX = rt.x() - lt.x() - du.x(), skewY = rt.y() - lt.y() - du.y();
    const float scale = std::max({std::fabs(du.x()), std::fabs(du.y()), std::fabs(dv.x()), std::fabs(dv.y()), 1e-6f});
    if (std::fabs(skewX) > 1e-5f * scale || std::fabs(skewY) > 1e-5f * scale) return true;
    // Texture coordinates per unit of x and of y.
    const float2 perX = du * (1.0f / (r - l)), perY = dv * (1.0f / (t - b));
    for (int32_t k = 0; k < 4; k++) {
        const float x = std::clamp(corners[k].x(), -1.0f, 1.0f), y = std::clamp(corners[k].y(), -1.0f, 1.0f);
        if (x != corners[k].x()) {
            uv[k] += perX * (x - corners[k].x());
            corners[k].x() = x;
        }
        if (y != corners[k].y()) {
            uv[k] += perY * (y - corners[k].y());
            corners[k].y() = y;
        }
    }
    return true;
}

}  // namespace

// halfPixelX_ and halfPixelY_ are half a pixel of the 1024 by 768 virtual screen in clip units;
// the vertical one is negative because clip-space y rises upward.
Win360CoreUIRenderer::Win360CoreUIRenderer()
    : halfPixelX_(1.0f / 1024.0f), halfPixelY_(-1.0f / 768.0f), currentTime_(0), lastCollectTime_(0),
      textureGarbageEnabled_(true), vertexCount_(0), lastUpdateTime_(0), paused_(false), displayW_(1024),
      displayH_(768), offX_(0), offY_(0), sx_(1), sy_(1), fullScreen_(false), drawnBatches_(0), coveredRecords_(0) {
    VANTRIS_CONSTRUCT_SINGLETON
}

Win360CoreUIRenderer::~Win360CoreUIRenderer() { VANTRIS_DESTRUCT_SINGLETON }

// The vertex buffer must exist before the primitive group is sized to it, and before any Render,
// which returns early without it; the shaders are null if the shader server is not open yet.
void Win360CoreUIRenderer::Open() {
    startup_ = Startup::Create();
    startup_->Load("startup.cfg");
    CreateVertexBuffer();
    // No indices: batches draw plain vertex ranges, and DrawBatches sets the base vertex and count
    // for each one.
    primitiveGroup_.SetBaseVertex(0);
    primitiveGroup_.SetNumVertices(UIVertexCapacity);
    primitiveGroup_.SetBaseIndex(0);
    primitiveGroup_.SetNumIndices(0);
    primitiveGroup_.SetPrimitiveTopology(CoreGraphics::PrimitiveTopology::TriangleList);
    diffMapSemantic_ = InternedString("DiffMap0");
    whiteTexture_ = CoreGraphics::Texture::Create();
    // A 1x1 opaque white texture that DrawBatches binds as DiffMap0 for batches without a texture.
    whiteTexture_->SetupFromPixels(1, 1, std::vector<uint8_t>(4, 255));
    guiShader_ = MakeShader("shd:gui");
    quadShader_ = MakeShader("shd:quad");
    fullscreenShader_ = MakeShader("shd:fullscreen");
    borderTexture_ = CreateManagedTexture(CoreGraphics::Texture::RTTI, "textures:system/border.jpg");
    lastLevelTexture_ = Resources::ManagedTexture::Create();
    currentLevelTexture_ = Resources::ManagedTexture::Create();
    CoreUIRendererBase::Open();
}

void Win360CoreUIRenderer::CreateVertexBuffer() {
    vertexBuffer_ = CoreGraphics::VertexBuffer::Create();
    Array<CoreGraphics::VertexComponent> components;
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::Position, 0,
                                                    CoreGraphics::VertexComponent::Float3));
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::Color, 0,
                                                    CoreGraphics::VertexComponent::Float4));
    components.Append(CoreGraphics::VertexComponent(CoreGraphics::VertexComponent::TexCoord, 0,
                                                    CoreGraphics::VertexComponent::Float2));
    RefPtr<CoreGraphics::MemoryVertexBufferLoader> loader = CoreGraphics::MemoryVertexBufferLoader::Create();
    // Room for UIVertexCapacity vertices of the three components and no initial data; the buffer
    // is filled by mapping it each frame.
    loader->Setup(components, UIVertexCapacity, nullptr, UIVertexCapacity * int32_t(sizeof(UIVertex)), 1, 1);
    vertexBuffer_->SetLoader(loader.Get());
    vertexBuffer_->SetAsyncEnabled(false);
    vertexBuffer_->Load();
    vertexBuffer_->SetLoader(nullptr);
}

void Win360CoreUIRenderer::Close() {
    // Cleared so that the first frame after reopening is drawn in full rather than taken as a
    // repeat.
    keptFrame_ = false;
    if (vertexBuffer_) {
        vertexBuffer_->Unload();
        vertexBuffer_ = nullptr;
    }
    DiscardShader(guiShader_);
    DiscardShader(fullscreenShader_);
    DiscardShader(quadShader_);
    if (renderTarget_) renderTarget_->Discard();
    renderTarget_ = nullptr;
    ReleaseCapture(lastLevelTexture_);
    ReleaseCapture(currentLevelTexture_);
    whiteTexture_ = nullptr;
    if (borderTexture_) {
        DiscardManagedTexture(borderTexture_);
        borderTexture_ = nullptr;
    }
    CoreUIRendererBase::Close();
}

// Keeps each kind in hiddenKinds_ at most once; repeated calls change nothing.
void Win360CoreUIRenderer::SetHiddenKind(int32_t kind, bool hidden) {
    const int32_t index = hiddenKinds_.FindIndex(kind);
    if (hidden && index == -1) hiddenKinds_.Append(kind);
    if (!hidden && index != -1) hiddenKinds_.EraseIndex(index);
}

// ---------------------------------------------------------------------------------------
// Per-frame step

void Win360CoreUIRenderer::Update(int32_t frameNumber, double time) {
    // The startup sequence advances even when there are no elements.
    if (startup_ && startup_->IsActive()) startup_->Update(time);
    // With no elements, nothing else advances, not even the base class's update.
    if (GetElementCount() < 1) return;
    CoreUIRendererBase::Update(frameNumber, time);
    double step = time - lastUpdateTime_;
    // A second call with the same time does nothing; a time that went backwards counts as a step
    // of about 1 ms, so animations still move forward.
    if (step == 0.0) return;
    if (step < 0.0) step = double(0.001f);
    currentTime_ = time;
    lastUpdateTime_ = time;
    // While paused, time is tracked, but particles, effects and videos keep their state.
    if (paused_) return;

    for (int32_t i = 0; i < particles_.Size(); i++) {
        // Update returns false for a finished particle system, and a query registered under its id
        // is answered then.
        if (!particles_.ValueAtIndex(i)->Update(step)) {
            const int32_t q = particleQueries_.FindIndex(particles_.KeyAtIndex(i));
            if (q != -1) Answer(particleQueries_.ValueAtIndex(q).Get());
        }
    }
    for (int32_t i = 0; i < effects_.Size(); i++) {
        if (!effects_.ValueAtIndex(i)->Update(step)) {
            const int32_t q = effectQueries_.FindIndex(effects_.KeyAtIndex(i));
            if (q != -1) Answer(effectQueries_.ValueAtIndex(q).Get());
        }
    }
    // Records showing one video report in first; each video then steps once. A record under
    // an opaque full-screen picture (the loading screen's capture of the last frame) cannot
    // be seen: its video stays where it is, as a frozen one does, instead of decoding frames
    // nobody sees, and goes on from there once uncovered.
    Array<int32_t> coveredVideos;
    // Only records below the topmost cover count as covered; the cover itself and every record
    // above it are seen.
    if (videos_.Size() > 0) {
        const int32_t cover = CoverIndex();
        for (int32_t i = 0; i < cover; i++)
            if (drawList_[i].record.kind == UIRenderData::Video) coveredVideos.Append(drawList_[i].record.id);
    }
    const SortedMap<int32_t, RenderElement>& records = GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        const UIRenderData& record = records.ValueAtIndex(i).record;
        if (record.kind != UIRenderData::Video) continue;
        const int32_t v = videos_.FindIndex(record.id);
        if (v == -1) continue;
        const bool covered = coveredVideos.FindIndex(record.id) != -1;
        const CoreUI::UIRenderExtras& extras = record.Extras();
        // A video shown by several records advances if any of them is visible, unfrozen and
        // uncovered, and plays if any of them is visible.
        videos_.ValueAtIndex(v)->ReportRecord(extras.visible, extras.visible && !extras.frozen && !covered);
    }
    for (int32_t v = 0; v < videos_.Size(); v++) {
        Video* video = videos_.ValueAtIndex(v).Get();
        // Every video gets one StepReported call per frame, whether or not a record reported it.
        video->StepReported(step);
        if (video->IsFinished()) {
            const int32_t q = videoQueries_.FindIndex(videos_.KeyAtIndex(v));
            if (q != -1) Answer(videoQueries_.ValueAtIndex(q).Get());
        }
    }
    // Texture collection runs at most once per 20 seconds of renderer time.
    if (currentTime_ - lastCollectTime_ > 20.0) {
        CollectTextureGarbage();
        lastCollectTime_ = currentTime_;
    }
}

void Win360CoreUIRenderer::CollectTextureGarbage() {
    // i advances only when nothing is erased, because erasing moves the next entry into slot i.
    for (int32_t i = 0; i < textures_.Size();) {
        const TextureEntry& entry = textures_.ValueAtIndex(i);
        const Resources::ManagedTexture* texture = entry.texture.Get();
        // A texture is discarded when it is not marked keep, has one client, was last used more
        // than 20 seconds ago and has a device texture.
        if (!entry.keep && texture->GetClientCount() == 1 && currentTime_ - texture->GetLastUseTime() > 20.0 &&
            texture->GetTexture()) {
            DiscardManagedTexture(entry.texture);
            textures_.EraseAtIndex(i);
        } else {
            i++;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Drawing

void Win360CoreUIRenderer::Render() {
    // Reset each frame: repeated_ is set by CompareWithKeptFrame and clearedThisFrame_ by the
    // first clear.
    repeated_ = false;
    clearedThisFrame_ = false;
    // Without a vertex buffer (after device loss, until reset) nothing is drawn.
    if (!vertexBuffer_) return;
    if (startup_ && startup_->IsActive()) {
        // Startup frames are never compared, so the next frame of elements is drawn in full.
        keptFrame_ = false;
        BeginStream();
        startup_->Draw(stream_);
        EndStream();
    } else {
        DrawElements();
    }
    if (repeated_) {
        // The back buffer holds this picture already; the textures still count as used.
        for (int32_t i = 0; i < batches_.Size(); i++)
            if (batches_[i].texture) batches_[i].texture->SetLastUseTime(currentTime_);
    } else {
        DrawBatches(batches_);
        // A frame that drew nothing shows nothing, not the frames before it.
        ClearBackBufferOnce();
    }
    // Batches refer to this frame's vertices and are dropped once drawn or repeated.
    batches_.Clear();
}

// Clears the default render target at most once per frame, with an empty pass that has only the
// colour clear flag set, and restores the target's own flags afterwards. The flag is set before
// the target check, so a device without a default target is not asked again in the same frame.
void Win360CoreUIRenderer::ClearBackBufferOnce() {
    if (clearedThisFrame_) return;
    CoreGraphics::RenderDevice* device =
        CoreGraphics::RenderDevice::HasInstance() ? CoreGraphics::RenderDevice::Instance() : nullptr;
    if (!device || !device->IsOpen() || !device->GetGpuDevice()) return;
    clearedThisFrame_ = true;
    const RefPtr<CoreGraphics::RenderTarget>& target = device->GetDefaultRenderTarget();
    if (!target) return;
    // In the target's own clear colour (black unless set).
    const int32_t flags = target->GetClearFlags();
    target->SetClearFlags(Base::RenderTargetBase::ClearColor);
    device->BeginPass(target, nullptr);
    device->EndPass();
    target->SetClearFlags(flags);
}

// Maps the whole buffer with discard and starts the stream on it; when the stream fills, the first
// callback unmaps the buffer and draws what it holds, and the second maps a fresh buffer for the
// rest.
void Win360CoreUIRenderer::BeginStream() {
    batches_.Clear();
    auto* vertices = static_cast<UIVertex*>(vertexBuffer_->Map(CoreGraphics::VertexBuffer::MapWriteDiscard));
    stream_.Begin(
        vertices, UIVertexCapacity, &batches_,
        [this](Array<UIRenderBatch>& batches) {
            vertexBuffer_->Unmap();
            DrawBatches(batches);
        },
        [this]() { return static_cast<UIVertex*>(vertexBuffer_->Map(CoreGraphics::VertexBuffer::MapWriteDiscard)); });
    vertexCount_ = 0;
}

void Win360CoreUIRenderer::EndStream() {
    // The count is taken before the buffer is unmapped.
    vertexCount_ = stream_.GetVertexCount();
    vertexBuffer_->Unmap();
}

void Win360CoreUIRenderer::DrawBatches(Array<UIRenderBatch>& batches) {
    CoreGraphics::RenderDevice* device =
        CoreGraphics::RenderDevice::HasInstance() ? CoreGraphics::RenderDevice::Instance() : nullptr;
    // Without an open device or the gui shader, batches still mark their textures as used but draw
    // nothing.
    const bool canDraw = device && device->IsOpen() && device->GetGpuDevice() && guiShader_;
    for (int32_t i = 0; i < batches.Size(); i++) {
        UIRenderBatch& batch = batches[i];
        if (batch.vertexCount == 0) continue;
        if (batch.texture) batch.texture->SetLastUseTime(currentTime_);
        if (!canDraw) continue;
        // The first batch that is drawn clears the back buffer; later ones find it already
        // cleared.
        ClearBackBufferOnce();
        // A batch without its own shader uses the gui shader.
        const RefPtr<CoreGraphics::ShaderInstance>& shader = batch.shader ? batch.shader : guiShader_;
        device->BeginPass(device->GetDefaultRenderTarget(), shader);
        RefPtr<CoreGraphics::ShaderVariable> diffMap = shader->GetVariableBySemantic(diffMapSemantic_);
        if (diffMap) {
            RefPtr<CoreGraphics::Texture> texture = batch.texture ? batch.texture->GetTexture() : whiteTexture_;
            diffMap->SetTexture(texture);
        }
        shader->Commit();
        primitiveGroup_.SetBaseVertex(batch.firstVertex);
        primitiveGroup_.SetNumVertices(batch.vertexCount);
        // Batches from ReserveQuads draw as quad lists, and the rest, such as the letterbox's six
        // vertices per quad, as triangle lists.
        primitiveGroup_.SetPrimitiveTopology(batch.quads ? CoreGraphics::PrimitiveTopology::QuadList
                                                         : CoreGraphics::PrimitiveTopology::TriangleList);
        device->SetStreamSource(0, vertexBuffer_, 0);
        device->SetVertexLayout(vertexBuffer_->GetVertexLayout());
        device->SetPrimitiveGroup(primitiveGroup_);
        device->Draw();
        // The effect keeps its texture binding until the next pass; a texture discarded
        // before then (the splash's, a collected one) must not be bound again.
        if (diffMap) diffMap->SetTexture(nullptr);
        device->EndPass();
        drawnBatches_++;
    }
}

void Win360CoreUIRenderer::DrawElements() {
    repeated_ = false;
    // With no elements nothing is kept, so the next frame is compared from scratch.
    if (GetElementCount() == 0) {
        keptFrame_ = false;
        return;
    }
    // Draw orders are divided by the last record's draw order plus a tiny amount, so depths stay
    // below 1. Example: with a last draw order of 400, a record at 200 gets depth 0.5.
    const float depthRange =
        drawList_.IsEmpty() ? 1.0f : float(drawList_.Back().record.drawOrder) + 0.0000001f;
    BeginStream();

    fullScreen_ = false;
    displayW_ = 1024.0f;
    displayH_ = 768.0f;
    offX_ = offY_ = 0.0f;
    // Windowed, the display counts as 1024 by 768; full screen uses the mode's size; the letterbox
    // offsets come from the mode in both cases.
    if (CoreGraphics::DisplayDevice::HasInstance()) {
        CoreGraphics::DisplayDevice* display = CoreGraphics::DisplayDevice::Instance();
        const CoreGraphics::DisplayMode& mode = display->GetDisplayMode();
        fullScreen_ = display->IsFullscreen();
        if (fullScreen_) {
            displayW_ = float(mode.GetWidth());
            displayH_ = float(mode.GetHeight());
        }
        offX_ = mode.GetLetterboxOffsetX();
        offY_ = mode.GetLetterboxOffsetY();
    }
    letterboxOffsetX_ = offX_;
    letterboxOffsetY_ = offY_;
    // bx and by are the bar widths in clip units, and the letterbox matrix scales x and y by what
    // is left. Example: 1280 wide with an offset of 128 gives bx = 0.2 and sx_ = 0.8.
    const float bx = 2.0f * offX_ / displayW_, by = 2.0f * offY_ / displayH_;
    sx_ = 1.0f - bx;
    sy_ = 1.0f - by;
    letterbox_ = matrix44();
    letterbox_.setrow(0, float4(sx_, 0, 0, 0));
    letterbox_.setrow(1, float4(0, sy_, 0, 0));
    // The virtual screen's edges shifted half a pixel left; scene quads are cut at them.
    const float left = -1.0f - 1.0f / displayW_, right = 1.0f - 1.0f / displayW_;

    int32_t elementCount = 0, sceneCount = 0;
    coveredRecords_ = 0;
    // Particles, effects and videos change from frame to frame without a new record.
    bool moving = false;
    // Drawing starts at the cover itself, or at 0 when nothing covers.
    for (int32_t i = SkipCoveredRecords(elementCount, sceneCount); i < drawList_.Size();) {
        const RenderElement& element = drawList_[i];
        const UIRenderData& record = element.record;
        // Hidden kinds are neither drawn nor counted.
        if (IsHidden(record.kind)) {
            i++;
            continue;
        }
        if (record.kind == UIRenderData::Particle || record.kind == UIRenderData::Effect ||
            record.kind == UIRenderData::Video) {
            moving = true;
        }
        const float depth = float(record.drawOrder) / depthRange;
        switch (record.kind) {
            case UIRenderData::Particle: {
                const int32_t q = particleQueries_.FindIndex(record.id);
                // A finished particle query stops its system from being drawn.
                if (q != -1 && particleQueries_.ValueAtIndex(q)->finished) break;
                const int32_t p = particles_.FindIndex(record.id);
                if (p != -1) particles_.ValueAtIndex(p)->Render(stream_, depth, letterbox_);
                break;
            }
            case UIRenderData::Effect: {
                const int32_t e = effects_.FindIndex(record.id);
                if (e != -1) effects_.ValueAtIndex(e)->Render(stream_, depth, letterbox_);
                break;
            }
            case UIRenderData::Video: {
                if (!record.Extras().visible) break;
                const int32_t v = videos_.FindIndex(record.id);
                if (v == -1) break;
                Video* video = videos_.ValueAtIndex(v).Get();
                const RefPtr<Resources::ManagedTexture>& texture = video->GetVideoTexture();
                // Skipped while the video has no uploaded frame and its texture is missing or held
                // by one client only.
                if (!video->IsFrameUploaded() && (!texture || texture->GetClientCount() == 1)) break;
                float4 corners[4];
                for (int32_t k = 0; k < 4; k++)
                    corners[k] = float4(record.corners[k].x(), record.corners[k].y(), record.corners[k].z(), 1.0f);
                corners[0].z() = depth;
                video->Draw(stream_, corners, record.color, letterbox_, record.Extras().loop);
                break;
            }
            case UIRenderData::Text:
                if (QuarvelText::FontServer::HasInstance())
                    QuarvelText::FontServer::Instance()->DrawTextElement(stream_, record, depthRange, letterbox_);
                break;
            case UIRenderData::Splash:
            case UIRenderData::Reserved:
                break;
            default:
                if (IsPlainQuad(record.kind)) {
                    // The run moves i past every record it takes, so the loop's own increment is
                    // skipped.
                    DrawPlainQuadRun(i, depthRange, left, right, elementCount, sceneCount);
                    continue;
                }
                break;
        }
        i++;
    }

    // Bars and border are drawn only when the display has letterbox offsets.
    if (bx != 0.0f || by != 0.0f) DrawLetterbox(bx, by);

    // A pending load-finished request is handled once it is ready, every texture has loaded or
    // failed, and the frame drew at least one scene quad and not elements alone.
    if (pendingLoadFinished_ && pendingLoadFinished_->ready && AllTexturesLoaded() &&
        elementCount != drawList_.Size() && sceneCount > 0) {
        pendingLoadFinished_->done = true;
        pendingLoadFinished_->SetHandled();
        pendingLoadFinished_ = nullptr;
    }
    // A frame may stand for the last one only when records are covered, nothing animates and the
    // stream never flushed during the frame, since a flushed frame's early batches are no longer
    // in the buffer.
    CompareWithKeptFrame(coveredRecords_ > 0 && !moving && stream_.GetFlushCount() == 0);
    EndStream();
}

// Keys a batch by its device texture and that texture's content version, so a new video frame
// uploaded into the same texture changes the key, together with its shader, vertex range and
// topology.
Win360CoreUIRenderer::BatchKey Win360CoreUIRenderer::KeyOf(const UIRenderBatch& batch) const {
    const CoreGraphics::Texture* texture = batch.texture ? batch.texture->GetTexture().Get() : whiteTexture_.Get();
    return BatchKey{texture, texture ? texture->GetContentVersion() : 0u, batch.shader.Get(), batch.firstVertex,
                    batch.vertexCount, batch.quads};
}

// Decides whether this frame repeats the kept one; if it does not, this frame's vertices and batch
// keys become the kept copy.
void Win360CoreUIRenderer::CompareWithKeptFrame(bool repeatable) {
    if (!repeatable) {
        keptFrame_ = false;
        return;
    }
    const UIVertex* vertices = stream_.GetVertices();
    const size_t count = size_t(stream_.GetVertexCount());
    // Equal only if a frame is kept and the vertex and batch counts match; then every batch key is
    // compared, then all vertex bytes.
    bool same = keptFrame_ && vertices && keptVertices_.size() == count && keptBatches_.size() == size_t(batches_.Size());
    for (int32_t i = 0; same && i < batches_.Size(); i++) same = keptBatches_[size_t(i)] == KeyOf(batches_[i]);
    if (same && count > 0) same = std::memcmp(keptVertices_.data(), vertices, count * sizeof(UIVertex)) == 0;
    if (same) {
        repeated_ = true;
        return;
    }
    // A frame without a vertex pointer leaves nothing kept.
    keptFrame_ = vertices != nullptr;
    if (!keptFrame_) return;
    keptVertices_.assign(vertices, vertices + count);
    keptBatches_.clear();
    for (int32_t i = 0; i < batches_.Size(); i++) keptBatches_.push_back(KeyOf(batches_[i]));
}

// True for a record that hides everything drawn before it.
bool Win360CoreUIRenderer::CoversScreen(const RenderElement& element) const {
    const UIRenderData& record = element.record;
    // Only fully opaque element quads count, and never one linked to the cursor.
    if (record.kind != UIRenderData::ElementQuad || record.color.w() < 1.0f || IsHidden(record.kind)) return false;
    if (cursorLinks_.Contains(record.id)) return false;
    // Only a texture without an alpha channel (a captured frame) is opaque in every texel.
    const Resources::ManagedTexture* managed = element.texture.Get();
    if (!managed || managed->GetState() != Resources::Resource::Loaded) return false;
    const RefPtr<CoreGraphics::Texture> texture = managed->GetTexture();
    if (!texture || texture->GetPixelFormat() != CoreGraphics::PixelFormat::X8R8G8B8) return false;
    // An upright rectangle (corners in any order) over the whole virtual screen. The screen's
    // edges are where the renderer cuts scene quads: pictures drawn half a pixel up and left
    // of the pixel grid, as the elements are, reach them exactly.
    const point* c = record.corners;
    float l = c[0].x(), r = l, b = c[0].y(), t = b;
    for (int32_t k = 1; k < 4; k++) {
        l = std::min(l, c[k].x());
        r = std::max(r, c[k].x());
        b = std::min(b, c[k].y());
        t = std::max(t, c[k].y());
    }
    int32_t placed = 0;
    for (int32_t k = 0; k < 4; k++) {
        const bool atLeft = c[k].x() == l, atRight = c[k].x() == r, atBottom = c[k].y() == b, atTop = c[k].y() == t;
        if (!(atLeft || atRight) || !(atBottom || atTop)) return false;
        // Each corner sets the bit of its (right, top) slot; all four bits (0xF) mean one corner
        // per slot, so the quad is an upright rectangle.
        placed |= 1 << ((atRight ? 2 : 0) + (atTop ? 1 : 0));
    }
    // The tolerance is half a virtual pixel plus a little, so a picture drawn half a pixel off the
    // grid still reaches the edges.
    const float hx = 1.0f / 1024.0f + 1e-5f, hy = 1.0f / 768.0f + 1e-5f;
    return placed == 0xF && l <= -1.0f + hx && r >= 1.0f - hx && b <= -1.0f + hy && t >= 1.0f - hy;
}

int32_t Win360CoreUIRenderer::CoverIndex() const {
    // Searches from the top of the draw list downward; returns -1 when nothing covers.
    int32_t cover = drawList_.Size() - 1;
    while (cover >= 0 && !CoversScreen(drawList_[cover])) cover--;
    return cover;
}

// Returns the first index to draw, counting the covered plain quads into the two counters.
int32_t Win360CoreUIRenderer::SkipCoveredRecords(int32_t& elementCount, int32_t& sceneCount) {
    const int32_t cover = CoverIndex();
    // A cover at index 0 hides nothing, so drawing starts at 0 and coveredRecords_ stays 0.
    if (cover <= 0) return 0;
    // The records under the cover are counted as if drawn (the level capture's request
    // waits for a drawn scene), and their textures still reach the device, so that the
    // frame that shows them again has no uploads to make.
    for (int32_t i = 0; i < cover; i++) {
        const RenderElement& element = drawList_[i];
        const int32_t kind = element.record.kind;
        if (!IsPlainQuad(kind) || IsHidden(kind)) continue;
        if (element.texture) {
            if (element.texture->GetState() != Resources::Resource::Loaded) continue;
            // Asking for the device texture makes it upload now.
            if (RefPtr<CoreGraphics::Texture> texture = element.texture->GetTexture()) texture->GetGpuTexture();
        }
        if (kind == UIRenderData::ElementQuad)
            elementCount++;
        else
            sceneCount++;
    }
    coveredRecords_ = cover;
    return cover;
}

// Draws consecutive plain quads that share a texture and shader into one batch, counting element
// and scene quads, and leaves index at the first record outside the run.
void Win360CoreUIRenderer::DrawPlainQuadRun(int32_t& index, float depthRange, float left, float right,
                                            int32_t& elementCount, int32_t& sceneCount) {
    const RenderElement& first = drawList_[index];
    const RefPtr<Resources::ManagedTexture>& texture = first.texture;
    // A record whose texture is still loading draws nothing, is not counted, and the next record
    // starts a run of its own.
    if (texture && texture->GetState() != Resources::Resource::Loaded) {
        index++;
        return;
    }
    // An empty shader reference makes the batch fall back to the gui shader; coloured quads use
    // the quad shader.
    static const RefPtr<CoreGraphics::ShaderInstance> none;
    const bool quadRun = first.record.kind == UIRenderData::ColouredQuad;
    const RefPtr<CoreGraphics::ShaderInstance>& shader = quadRun ? quadShader_ : none;
    // Each run starts a new batch.
    stream_.BreakBatch();
    while (true) {
        const UIRenderData& record = drawList_[index].record;
        float4 corners[4];
        float2 uv[4];
        for (int32_t k = 0; k < 4; k++) {
            corners[k] = float4(record.corners[k].x(), record.corners[k].y(), record.corners[k].z(), 1.0f);
            uv[k] = record.cornerUV[k];
        }
        bool write = true;
        if (record.kind == UIRenderData::ElementQuad) {
            elementCount++;
            // While paused, linked elements stay at their own corners.
            if (!paused_) {
                float4 linked[4];
                if (GetLinkedCorners(record, linked))
                    for (int32_t k = 0; k < 4; k++)
                        corners[k] = float4(linked[k].x(), linked[k].y(), linked[k].z(), 1.0f);
            }
        } else if (record.kind == UIRenderData::SceneQuad) {
            sceneCount++;
            // Only scene quads whose first two corners share a y are cut at left and right;
            // corners 0 and 3 form the left side, 1 and 2 the right.
            if (corners[1].y() == corners[0].y()) {
                // Wholly outside the edges, or of zero width: dropped.
                if (corners[1].x() <= left || corners[0].x() >= right || corners[0].x() == corners[1].x()) {
                    write = false;
                } else {
                    const float dx = corners[1].x() - corners[0].x();
                    const float du = uv[1].x() - uv[0].x();
                    if (corners[0].x() < left && left < corners[1].x()) {
                        // Example: corners at x = -1.2 and 0.8 with u from 0 to 1 give t of about
                        // 0.1, so the new left edge gets u of about 0.1.
                        const float t = (left - corners[0].x()) / dx;
                        uv[0].x() += du * t;
                        uv[3].x() = uv[0].x();
                        corners[0].x() = corners[3].x() = left;
                    }
                    if (corners[0].x() < right && right < corners[1].x()) {
                        const float t = (corners[1].x() - right) / dx;
                        uv[1].x() -= du * t;
                        uv[2].x() = uv[1].x();
                        corners[1].x() = corners[2].x() = right;
                    }
                }
            }
        } else {
            sceneCount++;
        }
        if (write) {
            // Full screen, corners go from clip space to virtual pixels, are scaled into the
            // letterboxed picture and offset past the bars, then go back to clip space; on a 1024
            // by 768 display without bars this leaves them unchanged. Cursor-linked quads are not
            // mapped.
            if (fullScreen_ && !cursorLinks_.Contains(record.id)) {
                for (int32_t k = 0; k < 4; k++) {
                    const float px = (corners[k].x() + 1.0f / 1024.0f) * 512.0f + 512.0f;
                    const float py = (corners[k].y() - 1.0f / 768.0f) * -384.0f + 384.0f;
                    const float X = px * sx_ * displayW_ / 1024.0f + offX_;
                    const float Y = py * sy_ * displayH_ / 768.0f + offY_;
                    corners[k].x() = 2.0f * X / displayW_ - 1.0f - 1.0f / 1024.0f;
                    corners[k].y() = 1.0f - 2.0f * Y / displayH_ + 1.0f / 768.0f;
                }
            }
            // Cut after the mapping, since only then are the corners in the device's clip space.
            write = CutToClipVolume(corners, uv);
        }
        if (write) {
            const float depth = float(record.drawOrder) / depthRange;
            UIVertex* v = stream_.ReserveQuads(1, texture, shader);
            for (int32_t c = 0; c < 4; c++)
                v[c].Set(corners[c].x(), corners[c].y(), depth, record.color, uv[c].x(), uv[c].y());
        }
        // The run goes on with the next record when it is a plain quad of the same batch.
        const int32_t next = index + 1;
        if (next >= drawList_.Size()) {
            index = next;
            return;
        }
        const RenderElement& nextElement = drawList_[next];
        const int32_t kind = nextElement.record.kind;
        // The run continues only with a visible plain quad of the same texture and the same shader
        // choice.
        const bool sameShader = (kind == UIRenderData::ColouredQuad) == quadRun;
        if (!IsPlainQuad(kind) || IsHidden(kind) || nextElement.texture.Get() != texture.Get() || !sameShader) {
            index = next;
            return;
        }
        index = next;
    }
}

void Win360CoreUIRenderer::DrawLetterbox(float bx, float by) {
    auto writeQuad = [this](UIVertex* out, const float2 uv[4], const float2 p[4], float z, const float4& colour) {
        // Two triangles per quad, corners 0, 3, 1 and 3, 2, 1, shifted by half a pixel like the
        // other elements.
        static const int32_t order[6] = {0, 3, 1, 3, 2, 1};
        for (int32_t k = 0; k < 6; k++) {
            const int32_t c = order[k];
            out[k].Set(p[c].x() - halfPixelX_, p[c].y() - halfPixelY_, z, colour, uv[c].x(), uv[c].y());
        }
    };
    const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    const float4 black(0, 0, 0, 1);
    // Left, right, top and bottom bars, each reaching from a screen edge inward by bx or by.
    const float2 bars[4][4] = {
        {float2(-1, 1), float2(-1 + bx, 1), float2(-1 + bx, -1), float2(-1, -1)},
        {float2(1 - bx, 1), float2(1, 1), float2(1, -1), float2(1 - bx, -1)},
        {float2(-1, 1), float2(1, 1), float2(1, 1 - by), float2(-1, 1 - by)},
        {float2(-1, -1 + by), float2(1, -1 + by), float2(1, -1), float2(-1, -1)},
    };
    stream_.BreakBatch();
    // All four bars go in one 24-vertex batch without a texture.
    UIVertex* v = stream_.Reserve(24, nullptr, quadShader_);
    for (int32_t b = 0; b < 4; b++) writeQuad(v + 6 * b, uv, bars[b], 1.0f, black);

    if (!borderTexture_) return;
    RefPtr<CoreGraphics::Texture> border = borderTexture_->GetTexture();
    if (!border || border->GetHeight() <= 0) return;
    const float tw = float(border->GetWidth()), th = float(border->GetHeight());
    const float picture = displayH_ - 2.0f * offY_;
    // The border is tiled down both sides of the picture: k whole tiles, then one partial tile
    // whose texture v is cut to the same fraction. Example: a 700-pixel picture and 256-pixel
    // tiles give k = 2 and a last tile of 188 pixels, with v up to about 0.73.
    const int32_t k = int32_t(picture / th);
    const float4 white(1, 1, 1, 1);
    stream_.BreakBatch();
    auto pair = [&](int32_t j, float height, float f) {
        // Tile j starts j tile heights below the picture's top.
        const float top = (1.0f - by) - 2.0f * float(j) * th / displayH_;
        const float bottom = top - 2.0f * height / displayH_;
        const float2 tileUV[4] = {float2(0, 0), float2(1, 0), float2(1, f), float2(0, f)};
        const float lx0 = (-1.0f + bx) - 2.0f * tw / displayW_, lx1 = -1.0f + bx;
        const float rx0 = 1.0f - bx, rx1 = 1.0f - bx + 2.0f * tw / displayW_;
        const float2 lp[4] = {float2(lx0, top), float2(lx1, top), float2(lx1, bottom), float2(lx0, bottom)};
        const float2 rp[4] = {float2(rx0, top), float2(rx1, top), float2(rx1, bottom), float2(rx0, bottom)};
        UIVertex* out = stream_.Reserve(12, borderTexture_, guiShader_);
        writeQuad(out, tileUV, lp, 1.0f, white);
        writeQuad(out + 6, tileUV, rp, 1.0f, white);
    };
    for (int32_t j = 0; j < k; j++) pair(j, th, 1.0f);
    const float rest = picture - float(k) * th;
    if (rest > 0.0f) pair(k, th * (rest / th), rest / th);
}

bool Win360CoreUIRenderer::AllTexturesLoaded() const {
    const SortedMap<int32_t, RenderElement>& records = GetRecords();
    for (int32_t i = 0; i < records.Size(); i++) {
        const RefPtr<Resources::ManagedTexture>& texture = records.ValueAtIndex(i).texture;
        if (!texture) continue;
        const Resources::Resource::State state = texture->GetState();
        if (state == Resources::Resource::Loaded || state == Resources::Resource::Failed) continue;
        const String& id = texture->GetResourceId();
        // The texture named last_level_texture and textures without an id are not waited for.
        if (id == "last_level_texture" || id.IsEmpty()) continue;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Device loss

void Win360CoreUIRenderer::OnLostDevice() {
    Print("\nWin360CoreUIRenderer::OnLostDevice");
    // Forgotten so that the first frame after reset is drawn in full.
    keptFrame_ = false;
    batches_.Clear();
    for (auto* shader : {&guiShader_, &quadShader_, &fullscreenShader_})
        if (*shader) (*shader)->OnLostDevice();
    if (Magic::MagicServer::HasInstance()) {
        Magic::MagicServer* server = Magic::MagicServer::Instance();
        if (server->GetNormalShader()) server->GetNormalShader()->OnLostDevice();
        if (server->GetIntenseShader()) server->GetIntenseShader()->OnLostDevice();
    }
    for (int32_t i = 0; i < effects_.Size(); i++) effects_.ValueAtIndex(i)->OnLostDevice();
    // The instances made earlier keep their own effect clones and draw on after the reset.
    if (CoreGraphics::ShaderServer::HasInstance()) {
        const auto& shaders = CoreGraphics::ShaderServer::Instance()->GetAllShaders();
        // Every shader of the server is unloaded, not only the renderer's.
        for (int32_t i = 0; i < shaders.Size(); i++) shaders.ValueAtIndex(i)->Unload();
    }
    if (renderTarget_) {
        renderTarget_->Discard();
        renderTarget_ = nullptr;
    }
    // Render returns early until OnResetDevice makes a new buffer.
    if (vertexBuffer_) {
        vertexBuffer_->Unload();
        vertexBuffer_ = nullptr;
    }
    ReleaseCapture(lastLevelTexture_);
    ReleaseCapture(currentLevelTexture_);
}

void Win360CoreUIRenderer::OnResetDevice() {
    for (auto* shader : {&guiShader_, &quadShader_, &fullscreenShader_})
        if (*shader) (*shader)->OnResetDevice();
    for (int32_t i = 0; i < effects_.Size(); i++) effects_.ValueAtIndex(i)->OnResetDevice();
    if (Magic::MagicServer::HasInstance()) {
        Magic::MagicServer* server = Magic::MagicServer::Instance();
        if (server->GetNormalShader()) server->GetNormalShader()->OnResetDevice();
        if (server->GetIntenseShader()) server->GetIntenseShader()->OnResetDevice();
    }
    // The vertex buffer is remade, and fresh empty capture textures replace the released ones.
    CreateVertexBuffer();
    lastLevelTexture_ = Resources::ManagedTexture::Create();
    currentLevelTexture_ = Resources::ManagedTexture::Create();
}
