// Q2DGameFeature::HotSpotFeeded: a game message.
// Announces an item placed on a hotspot: to the inventory manager, then to the
// hotspot's own entity; also once per placed item when a level is restored.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"

namespace Q2DGameFeature {

class HotSpotFeeded : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(HotSpotFeeded)
    VANTRIS_DECLARE_MSGID

    HotSpotFeeded();

    ::Guid hotspotGuid;  // the hotspot entity
    ::Guid itemGuid;  // the item placed
    ::Array<::Guid> fedItems;  // the hotspot's items already placed, copied at sending
    bool isNew;  // false when the placement is only being restored
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::HotSpotFeeded);
