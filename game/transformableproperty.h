// BaseGameFeature::TransformableProperty: keeps the entity's Transform attribute in step
// with the transform messages. SetTransform requests are turned into an UpdateTransform to
// the whole entity, so every property that follows the transform sees the change.
#pragma once

#include "game/property.h"

namespace BaseGameFeature {

class TransformableProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(TransformableProperty)

    TransformableProperty();
    ~TransformableProperty() override;

    /// Accepts UpdateTransform and SetTransform.
    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Declares Transform for the category being set up.
    void DeclareAttributes() override;
};

}  // namespace BaseGameFeature

VANTRIS_REGISTER_CLASS(BaseGameFeature::TransformableProperty);
