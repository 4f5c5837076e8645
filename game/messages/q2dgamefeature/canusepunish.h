// Q2DGameFeature::CanUsePunish: a game message.
// Registered so that data naming it resolves; nothing sends or handles it.
#pragma once

#include "foundation/messaging/message.h"

namespace Q2DGameFeature {

class CanUsePunish : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(CanUsePunish)
    VANTRIS_DECLARE_MSGID
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CanUsePunish);
