// Q2DGameFeature::WrongItemPlaced: a game message.
// Reports an item dropped where it is not expected.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class WrongItemPlaced : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(WrongItemPlaced)
    VANTRIS_DECLARE_MSGID

    WrongItemPlaced();

    ::Guid itemGuid;  // the item dropped
    bool suppressMessage;  // the hotspot shows no refusal message
    ::Guid hotspotGuid;  // the entity it was dropped on
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::WrongItemPlaced);
