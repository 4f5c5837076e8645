/*
 * Shared helpers for the transition effects. CaptureScreen copies the back buffer into a shared
 * texture and wraps it in the managed texture that subclasses draw from, and ReleaseScreen
 * unregisters it again. ToClip and WriteTriangle turn 1024 by 768 virtual pixels into clip-space
 * vertices.
 */
#include "uirender/pageleafeffectbase.h"

#include "render/device/renderdevice.h"
#include "render/device/texture.h"
#include "render/resources/sharedresourceserver.h"

VANTRIS_IMPLEMENT_CLASS(PageLeafEffectBase, "PLEB", Core::RefCounted)

int32_t PageLeafEffectBase::Render(UIVertexStream&, float, const matrix44&) { return 0; }

bool PageLeafEffectBase::Update(double) { return false; }

void PageLeafEffectBase::CaptureScreen(const char* name) {
    texture_ = Resources::ManagedTexture::Create();
    texture_->SetResourceId(name);
    // Without a shared resource server the managed texture exists but holds no resource.
    if (!Resources::SharedResourceServer::HasInstance()) return;
    RefPtr<Resources::Resource> shared =
        Resources::SharedResourceServer::Instance()->CreateSharedResource(name, CoreGraphics::Texture::RTTI);
    auto* texture = static_cast<CoreGraphics::Texture*>(shared.Get());
    if (CoreGraphics::RenderDevice::HasInstance() && CoreGraphics::RenderDevice::Instance()->IsOpen()) {
        CoreGraphics::RenderDevice* device = CoreGraphics::RenderDevice::Instance();
        texture->CopyFromBackBuffer(device->GetBackBufferWidth(), device->GetBackBufferHeight());
    }
    // Marked loaded even when no device was open to copy from.
    texture->SetState(Resources::Resource::Loaded);
    texture_->SetResource(shared);
}

void PageLeafEffectBase::ReleaseScreen() {
    if (texture_) {
        RefPtr<CoreGraphics::Texture> held = texture_->GetTexture();
        // The shared texture is unregistered before the managed wrapper is dropped.
        if (held && Resources::SharedResourceServer::HasInstance())
            Resources::SharedResourceServer::Instance()->UnregisterSharedResource(held.Get());
    }
    texture_ = nullptr;
}

float4 PageLeafEffectBase::ToClip(float x, float y, float z, const matrix44& transform, bool up) {
    // For example, x 512 gives -1/1024, and y 0 gives 1 plus or minus 1/768. These are half-pixel
    // offsets, with y flipped so that 0 is the top.
    float4 p(2.0f * x / 1024.0f - 1.0f - 1.0f / 1024.0f, -(2.0f * y / 768.0f - 1.0f) + (up ? 1.0f : -1.0f) / 768.0f,
             0.0f, 1.0f);
    p = matrix44::Transform(p, transform);
    // The transform's z and w are replaced: every vertex takes the caller's depth and w 1.
    p.z() = z;
    p.w() = 1.0f;
    return p;
}

void PageLeafEffectBase::WriteTriangle(UIVertex* out, const float2 points[3], const float2 uv[3],
                                       const float4 colours[3], float z, const matrix44& transform) {
    for (int32_t i = 0; i < 3; i++) {
        // Triangles use the downward half-pixel shift.
        const float4 p = ToClip(points[i].x(), points[i].y(), z, transform);
        out[i].Set(p.x(), p.y(), z, colours[i], uv[i].x(), uv[i].y());
    }
}
