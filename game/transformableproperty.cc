#include "game/transformableproperty.h"

#include "db/attr/attributes.h"
#include "game/categorymanager.h"
#include "game/entity.h"
#include "game/messages/basegamefeature/settransform.h"
#include "game/messages/basegamefeature/updatetransform.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::TransformableProperty, "TRPR", Game::Property)

namespace BaseGameFeature {

TransformableProperty::TransformableProperty() = default;

TransformableProperty::~TransformableProperty() = default;

void TransformableProperty::RegisterAcceptedMessages() {
    RegisterMessage(UpdateTransform::Id);
    RegisterMessage(SetTransform::Id);
    Game::Property::RegisterAcceptedMessages();
}

void TransformableProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(UpdateTransform::Id)) {
        const UpdateTransform* update = static_cast<const UpdateTransform*>(msg.Get());
        GetEntity()->SetMatrix44(Attr::Transform, update->matrix);
    } else if (msg->CheckId(SetTransform::Id)) {
        // Through the entity, so every property that follows the transform (this one
        // included) takes the new matrix, in property order.
        RefPtr<UpdateTransform> update = UpdateTransform::Create();
        update->SetMatrix(static_cast<const SetTransform*>(msg.Get())->matrix);
        GetEntity()->GetDispatcher()->HandleMessage(update.Cast<Messaging::Message>());
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void TransformableProperty::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    CategoryManager* categories = CategoryManager::Instance();
    if (categories != nullptr) {
        categories->AddAttr(Attr::Transform);
    }
}

}  // namespace BaseGameFeature
