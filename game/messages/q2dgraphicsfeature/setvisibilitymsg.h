// Q2DGraphicsFeature::SetVisibilityMsg: a graphics message.
// Shows or hides an entity, optionally with a short opacity fade.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class SetVisibilityMsg : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(SetVisibilityMsg)
    VANTRIS_DECLARE_MSGID

    SetVisibilityMsg();

    bool faded;  // show or hide with a short fade
    bool visible;  // show when true, hide when false
    ::Guid guid;  // the Guid attribute of the target entity
    int extra;  // 1 on the messages a container sends to its members, 0 from every other sender
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::SetVisibilityMsg);
