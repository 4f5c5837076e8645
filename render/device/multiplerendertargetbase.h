// Base::MultipleRenderTargetBase: up to four render targets drawn in one pass, each with its
// own clear colour; the depth-stencil clear values go to the first. Nothing in the game
// creates one yet; it is the grouping a multi-target pass would use.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float4.h"
#include "render/device/rendertarget.h"

namespace Base {

class MultipleRenderTargetBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(MultipleRenderTargetBase)

public:
    static constexpr int32_t MaxRenderTargets = 4;

    MultipleRenderTargetBase();
    ~MultipleRenderTargetBase() override;

    /// Puts the target in the next free slot and gives it that slot as its index; false
    /// (with a warning) when all four slots are taken.
    bool AddRenderTarget(const RefPtr<CoreGraphics::RenderTarget>& target);
    const RefPtr<CoreGraphics::RenderTarget>& GetRenderTarget(int32_t index) const { return renderTargets_[index]; }
    int32_t GetNumRenderTargets() const { return numRenderTargets_; }

    void SetClearColor(int32_t index, const float4& colour) { clearColors_[index] = colour; }
    const float4& GetClearColor(int32_t index) const { return clearColors_[index]; }
    /// When set, a pass hands the depth and stencil clear values to the first target.
    void SetClearDepthStencil(bool clear) { clearDepthStencil_ = clear; }
    void SetClearDepth(float depth) { clearDepth_ = depth; }
    void SetClearStencil(uint8_t stencil) { clearStencil_ = stencil; }

    /// Copies the clear values into the targets and begins each target's pass.
    virtual void BeginPass();
    /// Ends each target's pass.
    virtual void EndPass();

private:
    RefPtr<CoreGraphics::RenderTarget> renderTargets_[MaxRenderTargets];
    float4 clearColors_[MaxRenderTargets];
    bool clearDepthStencil_ = false;
    float clearDepth_ = 1.0f;
    uint8_t clearStencil_ = 0;
    int32_t numRenderTargets_ = 0;
};

}  // namespace Base

VANTRIS_REGISTER_CLASS(Base::MultipleRenderTargetBase);
