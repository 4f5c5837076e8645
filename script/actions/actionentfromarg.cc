/*
 * Binds an action to the entity named by its line's "entity" argument. While the trigger is
 * active, it puts a message forwarder on that entity's dispatcher so the action hears the entity's
 * messages. The forwarder is built on activation when none exists. Deactivation detaches it, drops
 * its listeners and releases it, so the next activation builds a new one.
 */
#include "script/actions/actionentfromarg.h"

#include "script/entitylookup.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ActionEntFromArg, "AEFA", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::ActionEntFromArg)

namespace Actions {

ActionEntFromArg::ActionEntFromArg() : hasEntityArg(false) {}

ActionEntFromArg::~ActionEntFromArg() = default;

void ActionEntFromArg::ParseArgs(const CmdLine& args) {
    // Without the argument, the entity and the flag stay unset, so both activation hooks do
    // nothing.
    if (!Script::ScriptArgs::Has(args, "entity")) return;
    entityGuid = Script::ScriptArgs::GetGuid(args, "entity");
    // The entity is null when no loaded entity has that Guid; hasEntityArg is still set.
    SetEntity(Script::EntityLookup::ByGuid(entityGuid).Get());
    hasEntityArg = true;
}

void ActionEntFromArg::OnActivate() {
    if (!hasEntityArg || !entity) return;
    if (!forwarder) {
        forwarder = Q2DGame::MessageForwarder::Create();
        forwarder->SetAction(this);
        // Runs once per new forwarder, after SetAction, so subclasses register ids on a forwarder
        // already bound to this action.
        OnForwarderCreated();
    }
    entity->GetDispatcher()->AttachPort(forwarder.Get());
}

void ActionEntFromArg::OnDeactivate() {
    if (hasEntityArg && entity && forwarder) entity->GetDispatcher()->RemovePort(forwarder.Get());
    // Listeners are cleared even when the entity is gone and the port could not be removed.
    if (forwarder) forwarder->ClearListeners();
    forwarder = nullptr;
}

void ActionEntFromArg::OnForwarderCreated() {}

}  // namespace Actions
