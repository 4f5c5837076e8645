// A managed resource whose resource is a texture: what the UI renderer, fonts, particles
// and videos hold to draw with.
#pragma once

#include "render/device/texture.h"
#include "render/resources/managedresource.h"

namespace Resources {

class ManagedTexture : public ManagedResource {
    VANTRIS_DECLARE_CLASS(ManagedTexture)

    /// The loaded texture, else the placeholder (which may be empty).
    RefPtr<CoreGraphics::Texture> GetTexture() const {
        const RefPtr<Resource>& r = GetResource().IsValid() ? GetResource() : GetPlaceholder();
        return static_cast<CoreGraphics::Texture*>(r.Get());
    }
};

}  // namespace Resources
