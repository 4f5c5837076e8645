#include "scene2d/q2dinputproperty.h"

#include "db/attr/attributes.h"
#include "game/categorymanager.h"
#include "game/entity.h"
#include "game/entityenableinterest.h"
#include "game/entitymanager.h"
#include "game/managerref.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "scene2d/partnerlookup.h"

VANTRIS_IMPLEMENT_CLASS(Q2DInputFeature::Q2DInputProperty, "Q2IP", Game::Property)

namespace Q2DInputFeature {

namespace {
Q2DInputProperty::EnableFlagReader enableFlagReader = nullptr;
}  // namespace

Q2DInputProperty::Q2DInputProperty() = default;

Q2DInputProperty::~Q2DInputProperty() = default;

void Q2DInputProperty::SetEnableFlagReader(EnableFlagReader reader) { enableFlagReader = reader; }

void Q2DInputProperty::RegisterAcceptedMessages() {
    RegisterMessage(Clicked::Id);
    for (const char* name : {"Actions::SetEnable", "Actions::SwitchScreen", "Actions::Wait"}) {
        Messaging::MessageId id = Q2D::MessageIdByName(name);
        if (id != nullptr) RegisterMessage(*id);
    }
    Game::Property::RegisterAcceptedMessages();
}

void Q2DInputProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    static const Messaging::MessageId setEnable = Q2D::MessageIdByName("Actions::SetEnable");
    static const Messaging::MessageId switchScreen = Q2D::MessageIdByName("Actions::SwitchScreen");
    static const Messaging::MessageId wait = Q2D::MessageIdByName("Actions::Wait");
    const Messaging::MessageId id = msg->GetId();
    if (setEnable != nullptr && id == setEnable) {
        ApplyEnable(enableFlagReader != nullptr ? enableFlagReader(msg.Get()) : true);
        // Every entity enabled or disabled sends one: it goes on only while a view wants
        // it, and the manager is kept, not looked up.
        static Game::ManagerRef interfaceManager("InterfaceManagerBase");
        if (Game::EntityEnableInterest::Views() > 0) interfaceManager.Send(msg);
    } else if (id == &Clicked::Id || (switchScreen != nullptr && id == switchScreen) ||
               (wait != nullptr && id == wait)) {
        // Taken without effect.
    } else {
        Game::Property::HandleMessage(msg);
    }
}

void Q2DInputProperty::ApplyEnable(bool enable) {
    Game::Entity* entity = GetEntity().Get();
    if (!enable) {
        enabledColumn_.SetBool(entity, false);
        return;
    }
    if (containerColumn_.Has(entity) && containerColumn_.GetGuid(entity).IsValid() && EntityManager::HasInstance()) {
        RefPtr<Game::Entity> container = EntityManager::Instance()->GetEntityByAttr(
            Attr::Attribute(Attr::Guid, containerColumn_.GetGuid(entity)));
        if (container.IsValid()) {
            // Inside a disabled container the entity stays as it is.
            if (container->HasAttr(Attr::Q2DEnabled) && container->GetBool(Attr::Q2DEnabled)) {
                enabledColumn_.SetBool(entity, true);
            }
            return;
        }
    }
    enabledColumn_.SetBool(entity, true);
}

void Q2DInputProperty::DeclareAttributes() {
    Game::Property::DeclareAttributes();
    CategoryManager* categories = CategoryManager::Instance();
    if (categories == nullptr) return;
    categories->AddAttr(Attr::Q2DEnabled);
    categories->AddAttr(Attr::Q2DInputSize);
    categories->AddAttr(Attr::Q2DInputClickMask);
    categories->AddAttr(Attr::IsDropTarget);
}

}  // namespace Q2DInputFeature
