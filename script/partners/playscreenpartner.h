// Script::PlayScreenPartner: the play screen view ("QuarvelWorldPlayScreenView") as scene
// properties reach it: elements of its "buttons" view by id, seen through
// Script::ScreenElement (the widget library's element implements it).
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"

namespace Script {

/// The element operations the hotspot popup uses; positions are the element's centre in
/// pixels of the virtual screen, sizes width and height.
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
};

class PlayScreenPartner {
public:
    virtual ~PlayScreenPartner() = default;
    /// The direct child with that id in the canvas of the "buttons" view's next window, or
    /// null.
    virtual RefPtr<ScreenElement> FindButtonsElement(const String& id) = 0;
};

}  // namespace Script
