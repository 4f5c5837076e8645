// Q2DInputFeature::StopDrag: an input message.
// An entity's drag ends; guid stays nil when a drag is cancelled without it.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DInputFeature {

class StopDrag : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(StopDrag)
    VANTRIS_DECLARE_MSGID

    StopDrag();

    ::Guid guid;  // the Guid attribute of the dragged entity
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::StopDrag);
