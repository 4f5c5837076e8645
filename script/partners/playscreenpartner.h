// Script::PlayScreenPartner: the play screen view ("QuarvelWorldPlayScreenView") of the
// screens subsystem, which holds the interface elements the scene properties place: the
// elements of its child views' layouts (the "buttons" view's "switchlevel_tooltip" or the
// hotspot popup's frame pieces), each seen through Script::ScreenElement, which the widget
// library's element implements.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"

namespace Script {

/// An interface element as a scene property drives it; positions and sizes are pixels of
/// the virtual screen.
class ScreenElement : public Core::RefCounted {
public:
    virtual void SetVisible(bool visible) = 0;
    virtual void SetPosition(const float2& position) = 0;
    virtual float2 GetPosition() const = 0;
    virtual void SetSize(const float2& size) = 0;
    virtual float2 GetSize() const = 0;
    virtual void SetColor(const float4& colour) = 0;
    /// Sets the draw order and flags the element as changed.
    virtual void SetDrawOrder(int32_t order) = 0;
    /// Produces the element's render records for this frame.
    virtual void Render() = 0;
};

class PlayScreenPartner {
public:
    virtual ~PlayScreenPartner() = default;
    /// The direct child `id` of the canvas of the named child view's window, or null when
    /// the view or the element is absent.
    virtual RefPtr<ScreenElement> FindViewElement(const String& viewName, const String& id) = 0;
    /// The next window of the named child view (ViewManager::NextWindow: the last one again
    /// once they are used up), as a CoreUI window; null when the view or its windows are
    /// absent. Mini-games put their own interface elements on its canvas.
    virtual RefPtr<Core::RefCounted> NextViewWindow(const String& viewName) {
        (void)viewName;
        return RefPtr<Core::RefCounted>();
    }
};

}  // namespace Script
