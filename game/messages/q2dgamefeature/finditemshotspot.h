// Q2DGameFeature::FindItemsHotspot: a game message.
// Query: which enabled hotspot still expects this item. The first hotspot that
// answers writes its Guid and sets handled.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class FindItemsHotspot : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(FindItemsHotspot)
    VANTRIS_DECLARE_MSGID

    FindItemsHotspot();

    ::Guid itemGuid;  // question
    ::Guid hotspotGuid;  // answer
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::FindItemsHotspot);
