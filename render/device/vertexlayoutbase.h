// The platform-neutral level of a vertex layout: its components and vertex byte size.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "render/device/vertexcomponent.h"

namespace Base {

class VertexLayoutBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(VertexLayoutBase)

    VertexLayoutBase() : vertexByteSize_(0) {}

    /// The components' signatures, concatenated in order.
    static String BuildSignature(const Array<CoreGraphics::VertexComponent>& components);
    void Setup(const Array<CoreGraphics::VertexComponent>& components);
    void Discard();
    int32_t GetVertexByteSize() const { return vertexByteSize_; }
    const Array<CoreGraphics::VertexComponent>& GetVertexComponents() const { return components_; }

protected:
    Array<CoreGraphics::VertexComponent> components_;
    int32_t vertexByteSize_;
};

}  // namespace Base
