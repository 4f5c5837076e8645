// Q2D::MessageWindowsPartner: what the scene's input asks of the message manager, which is
// built on top of the scene layer: whether a message window takes a point (and, for a
// click, whether dismissing a window used it up). The manager registered as
// "MessageManager" answers when it implements this; Q2D::ScenePartners asks it.
#pragma once

#include "foundation/math/float2.h"

namespace Q2D {

class MessageWindowsPartner {
public:
    virtual ~MessageWindowsPartner() = default;
    /// The point in virtual-screen pixels; true when a message window takes it.
    virtual bool HandleSceneClick(const float2& point, bool clicked) = 0;
};

}  // namespace Q2D
