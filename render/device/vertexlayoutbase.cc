/*
 * Builds a layout's signature and its per-vertex byte size from its ordered components.
 */
#include "render/device/vertexlayoutbase.h"

VANTRIS_IMPLEMENT_CLASS(Base::VertexLayoutBase, "VXLB", Core::RefCounted)

namespace Base {

String VertexLayoutBase::BuildSignature(const Array<CoreGraphics::VertexComponent>& components) {
    String signature;
    // An empty component array gives an empty signature.
    for (int32_t i = 0; i < components.Size(); i++) signature.Append(components[i].GetSignature());
    return signature;
}

void VertexLayoutBase::Setup(const Array<CoreGraphics::VertexComponent>& components) {
    components_ = components;
    vertexByteSize_ = 0;
    // The sum of component sizes with no padding: Float3 + Float3 + Float2 gives 12 + 12 + 8 = 32.
    for (int32_t i = 0; i < components_.Size(); i++) vertexByteSize_ += components_[i].GetByteSize();
}

void VertexLayoutBase::Discard() {
    components_.Clear();
    vertexByteSize_ = 0;
}

}  // namespace Base
