// Q2DGraphicsFeature::MoveXY: a graphics message.
// Registered so that data naming it resolves; nothing sends or handles it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGraphicsFeature {

class MoveXY : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(MoveXY)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGraphicsFeature

VANTRIS_REGISTER_CLASS(Q2DGraphicsFeature::MoveXY);
