/*
 * Builds two parallel descriptions from a list of vertex components: Direct3D 9 vertex elements
 * and GPU attribute bindings. Each component lands on stream 0 or 1 at that stream's running byte
 * offset, and the declaration gets one extra end element. Discard empties both lists before the
 * base class discards its own state.
 */
#include "render/device/d3d9vertexlayout.h"

#include "foundation/core/debug.h"
#include "render/device/d3d9types.h"

VANTRIS_IMPLEMENT_CLASS(Win360::D3D9VertexLayout, "D9VL", Base::VertexLayoutBase)

namespace Win360 {

using CoreGraphics::VertexComponent;

namespace {
// Gives the attribute format of the GPU binding. ByteColor and any format not listed fall to
// ByteColor, but Setup converts the Direct3D type first, and that conversion reports formats
// outside its own list.
Platform::AttributeFormat GpuFormatOf(VertexComponent::Format format) {
    switch (format) {
    case VertexComponent::Float: return Platform::AttributeFormat::Float1;
    case VertexComponent::Float2: return Platform::AttributeFormat::Float2;
    case VertexComponent::Float3: return Platform::AttributeFormat::Float3;
    case VertexComponent::Float4: return Platform::AttributeFormat::Float4;
    case VertexComponent::UByte4: return Platform::AttributeFormat::UByte4;
    case VertexComponent::Short2: return Platform::AttributeFormat::Short2;
    case VertexComponent::Short4: return Platform::AttributeFormat::Short4;
    case VertexComponent::UByte4N: return Platform::AttributeFormat::UByte4N;
    case VertexComponent::Short2N: return Platform::AttributeFormat::Short2N;
    case VertexComponent::Short4N: return Platform::AttributeFormat::Short4N;
    default: return Platform::AttributeFormat::ByteColor;
    }
}
}  // namespace

void D3D9VertexLayout::Setup(const Array<VertexComponent>& components) {
    Base::VertexLayoutBase::Setup(components);
    // The check comes after the base Setup, so the base has already taken the components when the
    // count is reported.
    if (components.Size() > 31) Error("D3D9VertexLayout::Setup(): more than 31 vertex components!");
    declaration_.clear();
    attributes_.clear();
    // Keeps a running byte offset per stream: with a 12-byte and an 8-byte component on stream 0,
    // they sit at 0 and 12, while the first component on stream 1 starts again at 0.
    int32_t offsets[2] = {0, 0};
    for (int32_t i = 0; i < components.Size(); i++) {
        const VertexComponent& c = components[i];
        const int32_t stream = c.GetStreamIndex();
        if (stream < 0 || stream > 1) Error("D3D9VertexLayout::Setup(): invalid stream index %d!", int(stream));
        VertexElement e;
        e.stream = stream;
        e.offset = offsets[stream];
        e.type = Direct3D9::D3D9Types::AsDirect3DVertexDeclarationType(c.GetFormat());
        e.method = 0;
        e.usage = Direct3D9::D3D9Types::AsDirect3DVertexDeclarationUsage(c.GetSemanticName());
        e.usageIndex = c.GetSemanticIndex();
        declaration_.push_back(e);
        Platform::VertexAttribute a;
        a.location = VertexComponent::AttributeLocation(c.GetSemanticName(), c.GetSemanticIndex());
        a.stream = stream;
        a.offset = offsets[stream];
        a.format = GpuFormatOf(c.GetFormat());
        attributes_.push_back(a);
        offsets[stream] += c.GetByteSize();
    }
    // The default element ends the declaration, so declaration_ is always one element longer than
    // attributes_.
    declaration_.push_back(VertexElement());
}

void D3D9VertexLayout::Discard() {
    declaration_.clear();
    attributes_.clear();
    Base::VertexLayoutBase::Discard();
}

}  // namespace Win360
