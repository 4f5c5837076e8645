/*
 * Binds a condition to the entity named by the "entity" argument and listens through a message
 * forwarder while active. OnActivate creates the forwarder once and puts it at the front of the
 * entity's dispatcher, but only when the argument named an entity that was found. It also puts it
 * at the front of the widget dispatcher, recording each dispatcher; subclasses can add manager
 * dispatchers with AttachToManager. OnDeactivate detaches it from exactly the recorded
 * dispatchers, clears its listeners and drops it.
 */
#include "script/conditions/conditionentfromarg.h"

#include "foundation/core/debug.h"
#include "script/entitylookup.h"
#include "script/partners.h"
#include "script/partners/widgetpartner.h"
#include "script/scriptargs.h"
#include "script/scriptcontext.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::ConditionEntFromArg, "CEFS", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::ConditionEntFromArg)

namespace Conditions {

ConditionEntFromArg::ConditionEntFromArg() : entityGiven(false) {}

ConditionEntFromArg::~ConditionEntFromArg() = default;

Guid ConditionEntFromArg::ParseEntity(const CmdLine& args, bool failOnError) {
    // With no "entity" argument, the entity is untouched, entityGiven stays false, and a nil Guid
    // comes back.
    if (!Script::ScriptArgs::Has(args, "entity")) return Guid();
    const Guid guid = Script::ScriptArgs::GetGuid(args, "entity");
    RefPtr<Game::Entity> found = Script::EntityLookup::ByGuid(guid);
    // Without failOnError a failed lookup is silent, but entityGiven is still set and the entity
    // is set to null.
    if (!found && failOnError) {
        Error("GetEntityByAttr failed, no entity found (attr: %s=%s)!%s", "Guid", guid.AsString().AsCharPtr(),
              Script::ScriptContext::Describe().AsCharPtr());
    }
    SetEntity(found.Get());
    entityGiven = true;
    return guid;
}

// Base parsing never stops on an unknown Guid; a subclass can call ParseEntity with failOnError
// true.
void ConditionEntFromArg::ParseArgs(const CmdLine& args) { ParseEntity(args, false); }

void ConditionEntFromArg::RegisterMessages() {}

Messaging::Dispatcher* ConditionEntFromArg::WidgetDispatcher() {
    Script::WidgetPartner* widgets = Script::Partners::FindAs<Script::WidgetPartner>("UIManager");
    return widgets ? widgets->GetWidgetDispatcher() : nullptr;
}

void ConditionEntFromArg::MakeForwarder() {
    // An existing forwarder is reused, so RegisterMessages runs once per forwarder, not once per
    // activation.
    if (forwarder) return;
    forwarder = Q2DGame::MessageForwarder::Create();
    forwarder->SetCondition(this);
    RegisterMessages();
}

void ConditionEntFromArg::AttachToManager(const char* className) {
    Game::Manager* manager = Script::Partners::FindManager(className);
    if (!manager) return;
    manager->AttachPortFirst(forwarder.Get());
    attachedTo.Append(RefPtr<Messaging::Dispatcher>(manager));
}

void ConditionEntFromArg::OnActivate() {
    MakeForwarder();
    if (entityGiven && entity) {
        entity->GetDispatcher()->AttachPortFirst(forwarder.Get());
        attachedTo.Append(entity->GetDispatcher());
    }
    if (Messaging::Dispatcher* widgets = WidgetDispatcher()) {
        widgets->AttachPortFirst(forwarder.Get());
        attachedTo.Append(RefPtr<Messaging::Dispatcher>(widgets));
    }
}

void ConditionEntFromArg::OnDeactivate() {
    Condition::OnDeactivate();
    if (!forwarder) return;
    // Detaches from each dispatcher recorded since activation, then empties the record so a later
    // activation starts fresh.
    for (int32_t i = 0; i < attachedTo.Size(); i++) attachedTo[i]->RemovePort(forwarder.Get());
    attachedTo.Clear();
    forwarder->ClearListeners();
    forwarder = nullptr;
}

}  // namespace Conditions
