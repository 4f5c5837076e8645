// BaseGameFeature::UpdateTransform: a game message.
// Carries a new transform of an entity; the entity's properties take the matrix
// (the transformable property stores it in the entity's Transform attribute).
#pragma once

#include "foundation/math/matrix44.h"
#include "foundation/messaging/message.h"

namespace BaseGameFeature {

class UpdateTransform : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(UpdateTransform)
    VANTRIS_DECLARE_MSGID

    UpdateTransform();

    /// Copies the matrix into `matrix`; senders call it after Create.
    void SetMatrix(const matrix44& m) { matrix = m; }

    matrix44 matrix;  // the entity's new transform; identity by default
};

}  // namespace BaseGameFeature

VANTRIS_REGISTER_CLASS(BaseGameFeature::UpdateTransform);
