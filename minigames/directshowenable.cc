#include "minigames/directshowenable.h"

#include "properties/q2dhoitemproperty.h"
#include "script/actions/setenable.h"
#include "script/actions/sethidden.h"
#include "script/actions/setvisible.h"

namespace {

using Ports = Array<RefPtr<Messaging::Port>>;

/// The port as a property of exactly class T (a subclass may answer differently) that
/// belongs to the entity, else null.
template <class T>
T* OwnPropertyOf(const RefPtr<Messaging::Port>& port, const Game::Entity* entity) {
    if (port->GetTypeRecord() != &T::RTTI) return nullptr;
    T* property = static_cast<T*>(port.Get());
    return property->GetEntity().Get() == entity ? property : nullptr;
}

}  // namespace

void DirectShowEnable::Check(Game::Entity* entity) {
    const Messaging::Dispatcher* dispatcher = entity->GetDispatcher().Get();
    entityId_ = entity->GetUniqueId();
    portChanges_ = dispatcher->GetPortChanges();
    graphics_ = nullptr;
    input_ = nullptr;
    // Show and hide: the entity's own graphics property alone, for both.
    const Ports* shown = dispatcher->PortsOf(&Actions::SetVisible::Id);
    const Ports* hidden = dispatcher->PortsOf(&Actions::SetHidden::Id);
    if (shown != nullptr && hidden != nullptr && shown->Size() == 1 && hidden->Size() == 1 &&
        (*shown)[0] == (*hidden)[0]) {
        graphics_ = OwnPropertyOf<Q2DGraphicsFeature::Q2DGraphicsProperty>((*shown)[0], entity);
    }
    // Enable: the entity's own input property once, beside item properties at most.
    const Ports* enabling = dispatcher->PortsOf(&Actions::SetEnable::Id);
    if (enabling == nullptr) return;
    Q2DInputFeature::Q2DInputProperty* input = nullptr;
    for (const RefPtr<Messaging::Port>& port : *enabling) {
        Q2DInputFeature::Q2DInputProperty* own = OwnPropertyOf<Q2DInputFeature::Q2DInputProperty>(port, entity);
        if (own != nullptr && input == nullptr) {
            input = own;
        } else if (port->GetTypeRecord() != &Q2DGameFeature::Q2DHOItemProperty::RTTI) {
            return;
        }
    }
    input_ = input;
}
