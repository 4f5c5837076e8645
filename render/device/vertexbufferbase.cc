/*
 * Unload drops the vertex layout, then the resource itself.
 */
#include "render/device/vertexbufferbase.h"

VANTRIS_IMPLEMENT_CLASS(Base::VertexBufferBase, "VXBB", Base::ResourceBase)

namespace Base {

void VertexBufferBase::Unload() {
    if (vertexLayout_) {
        // Discard empties the shared layout object, not just this reference.
        vertexLayout_->Discard();
        vertexLayout_ = nullptr;
    }
    ResourceBase::Unload();
}

}  // namespace Base
