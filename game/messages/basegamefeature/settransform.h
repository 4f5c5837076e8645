// BaseGameFeature::SetTransform: a game message.
// The request form of UpdateTransform: the transformable property answers it by
// sending an UpdateTransform with the same matrix to its own entity.
#pragma once

#include "game/messages/basegamefeature/updatetransform.h"

namespace BaseGameFeature {

class SetTransform : public UpdateTransform {
    VANTRIS_DECLARE_CLASS(SetTransform)
    VANTRIS_DECLARE_MSGID
};

}  // namespace BaseGameFeature

VANTRIS_REGISTER_CLASS(BaseGameFeature::SetTransform);
