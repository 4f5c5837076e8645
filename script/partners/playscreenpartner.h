// Script::PlayScreenPartner: the play screen view ("QuarvelWorldPlayScreenView") of the
// screens subsystem, which holds the interface elements the scene properties place: the
// elements of its child views' layouts (the "buttons" view's "switchlevel_tooltip", for
// example), each seen through Script::ElementPartner.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/math/float2.h"
#include "foundation/util/string.h"

namespace Script {

/// An interface element as a scene property drives it.
class ElementPartner {
public:
    virtual ~ElementPartner() = default;
    virtual void SetVisible(bool visible) = 0;
    /// Pixels of the virtual screen.
    virtual void SetPosition(const float2& position) = 0;
    virtual float2 GetPosition() const = 0;
    virtual void SetSize(const float2& size) = 0;
    virtual float2 GetSize() const = 0;
    /// The draw order; the element produces its render records again.
    virtual void SetDrawOrder(int32_t order) = 0;
    /// Produces the element's render records for this frame.
    virtual void Render() = 0;
};

class PlayScreenPartner {
public:
    virtual ~PlayScreenPartner() = default;
    /// The direct child `id` of the canvas of the named child view's window, or null when
    /// the view or the element is absent. The object implements ElementPartner.
    virtual RefPtr<Core::RefCounted> FindViewElement(const String& viewName, const String& id) = 0;
};

}  // namespace Script
