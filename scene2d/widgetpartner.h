// Q2D::WidgetPartner: what the scene's input asks of the widget manager, which is built
// on top of the scene layer: whether an interface window takes the mouse, and the item the
// cursor carries. The widget manager registers one implementation per thread while it is
// open; Q2D::ScenePartners answers through it (nothing attached while none is set).
#pragma once

#include "foundation/util/guid.h"

namespace Q2D {

class WidgetPartner {
public:
    /// What the top interface window at the mouse does with it.
    enum WindowHit { NoWindow = 0, WindowTakesMouse, WindowLetsThrough };

    virtual ~WidgetPartner();

    /// The registered partner of this thread, or null.
    static WidgetPartner* Get();
    static void Set(WidgetPartner* partner);

    /// At a normalised point: no window, a window whose element takes the mouse, or a
    /// window that lets it through (no element there, the carried item, an ignoring canvas).
    virtual WindowHit WindowAt(float normalisedX, float normalisedY) = 0;
    virtual bool HasCursorItem() = 0;
    virtual Guid CursorItemGuid() = 0;
    virtual void ClearCursorItem() = 0;
};

}  // namespace Q2D
