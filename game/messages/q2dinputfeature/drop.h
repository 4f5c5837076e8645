// Q2DInputFeature::Drop: an input message.
// Something was dropped on an entity: an interface item or a dragged scene entity.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Q2DInputFeature {

class Drop : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Drop)
    VANTRIS_DECLARE_MSGID

    Drop();

    ::Guid sourceGuid;  // what is dropped
    ::Guid targetGuid;  // the Guid attribute of the entity dropped on
    ::String sourceName;  // Name of the dragged scene entity; empty for an interface item
};

}  // namespace Q2DInputFeature

VANTRIS_REGISTER_CLASS(Q2DInputFeature::Drop);
