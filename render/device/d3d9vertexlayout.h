// The device level of a vertex layout: the vertex declaration, as GPU attribute bindings
// with a running byte offset per stream.
#pragma once

#include <vector>

#include "platform/display/gpudevice.h"
#include "render/device/vertexlayoutbase.h"

namespace Win360 {

/// One element of a vertex declaration: the Direct3D numbers and the GPU binding.
struct VertexElement {
    int32_t stream = 0xFF;
    int32_t offset = 0;
    int32_t type = 17;
    int32_t method = 0;
    int32_t usage = 0;
    int32_t usageIndex = 0;
};

class D3D9VertexLayout : public Base::VertexLayoutBase {
    VANTRIS_DECLARE_CLASS(D3D9VertexLayout)

    /// At most 31 components on streams 0 and 1; a half-float format is a fatal error.
    void Setup(const Array<CoreGraphics::VertexComponent>& components);
    void Discard();
    /// The declaration, ended by the end element (stream 0xFF, type unused).
    const std::vector<VertexElement>& GetVertexDeclaration() const { return declaration_; }
    const std::vector<Platform::VertexAttribute>& GetAttributes() const { return attributes_; }

private:
    std::vector<VertexElement> declaration_;
    std::vector<Platform::VertexAttribute> attributes_;
};

}  // namespace Win360
