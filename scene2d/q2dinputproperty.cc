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
// The script's message ids, found by name when a property registers (the scene library
// does not link the script library); null until then or without the script library, and
// a null id matches no message. Plain values, not function-local statics: the enable
// message comes for every entity enabled or disabled, and a local static's guard is
// tested on each call.
Messaging::MessageId setEnableId = nullptr;
Messaging::MessageId switchScreenId = nullptr;
Messaging::MessageId waitId = nullptr;

void FindScriptIds() {
    setEnableId = Q2D::MessageIdByName("Actions::SetEnable");
    switchScreenId = Q2D::MessageIdByName("Actions::SwitchScreen");
    waitId = Q2D::MessageIdByName("Actions::Wait");
}
}  // namespace

Q2DInputProperty::Q2DInputProperty() = default;

Q2DInputProperty::~Q2DInputProperty() = default;

void Q2DInputProperty::SetEnableFlagReader(EnableFlagReader reader) { enableFlagReader_ = reader; }

void Q2DInputProperty::RegisterAcceptedMessages() {
    FindScriptIds();
    RegisterMessage(Clicked::Id);
    for (Messaging::MessageId id : {setEnableId, switchScreenId, waitId}) {
        if (id != nullptr) RegisterMessage(*id);
    }
    Game::Property::RegisterAcceptedMessages();
}

void Q2DInputProperty::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->GetId() == setEnableId && setEnableId != nullptr) {
        ApplyEnable(enableFlagReader_ != nullptr ? enableFlagReader_(msg.Get()) : true);
        // Every entity enabled or disabled sends one: it goes on only while a view wants
        // it, and the manager is kept, not looked up.
        if (Game::EntityEnableInterest::Views() > 0) SendToInterfaceManager(msg);
    } else {
        HandleOtherMessage(msg);
    }
}

void Q2DInputProperty::SendToInterfaceManager(const RefPtr<Messaging::Message>& msg) {
    static Game::ManagerRef interfaceManager("InterfaceManagerBase");
    interfaceManager.Send(msg);
}

void Q2DInputProperty::HandleOtherMessage(const RefPtr<Messaging::Message>& msg) {
    // A property handed a message without having registered (its ids still unknown).
    if (setEnableId == nullptr) {
        FindScriptIds();
        if (setEnableId != nullptr && msg->GetId() == setEnableId) {
            HandleMessage(msg);
            return;
        }
    }
    const Messaging::MessageId id = msg->GetId();
    if (id == &Clicked::Id || (switchScreenId != nullptr && id == switchScreenId) ||
        (waitId != nullptr && id == waitId)) {
        // Taken without effect.
    } else {
        Game::Property::HandleMessage(msg);
    }
}

bool Q2DInputProperty::ContainerAllowsEnable(Game::Entity* entity) {
    const int32_t column = containerColumn_.Column(entity);
    if (column == -1 || !containerColumn_.GetGuid(entity).IsValid()) {
        noContainer_.Note(entity, column);
        return true;
    }
    if (!EntityManager::HasInstance()) return true;
    RefPtr<Game::Entity> container =
        EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, containerColumn_.GetGuid(entity)));
    // Inside a disabled container the entity stays as it is; a container not in the level
    // holds nothing back.
    return !container.IsValid() || (container->HasAttr(Attr::Q2DEnabled) && container->GetBool(Attr::Q2DEnabled));
}

void Q2DInputProperty::NoContainerRow::Note(const Game::Entity* entity, int32_t containerColumn) {
    const Db::ValueTable* table = entity->GetValueTable().Get();
    serial = 0;
    if (table == nullptr) return;
    // A row outside the table was answered by the entity's getter (with its warning): not kept.
    const int32_t entityRow = entity->GetRow();
    if (containerColumn != -1 && (entityRow < 0 || entityRow >= table->GetNumRows())) return;
    serial = table->GetSerial();
    rowChanges = table->GetRowChangeCount();
    row = entityRow;
    column = containerColumn;
    containerWrites = containerColumn != -1 ? table->GetColumnWriteCount(containerColumn) : 0;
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
