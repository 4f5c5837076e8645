// Q2DGraphicsFeature::Scale: a graphics message.
// Ended by the graphics property in its next frame step; changes nothing.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGraphicsFeature {

class Scale : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Scale)
    VANTRIS_DECLARE_MSGID

    Scale();

    ::Guid animationId;
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::Scale);
