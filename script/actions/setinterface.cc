/*
 * Sets up the interface bar from a script line. Execute always sends a SetInterface message
 * carrying visible and ignoreInput. Only when an inventory is named does it then send a second
 * SetInventory message, and both go to the InterfaceManager partner in that order. Everything runs
 * in one frame.
 */
#include "script/actions/setinterface.h"

#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/setinventory.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetInterface, "SEIN", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetInterface)

namespace Actions {

SetInterface::SetInterface() : visible(true), inventoryEnabled(true), ignoreInput(false) {}

SetInterface::~SetInterface() = default;

void SetInterface::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "visible", visible);
    Script::ScriptArgs::Read(args, "inventory", inventoryName);
    Script::ScriptArgs::Read(args, "inventoryenabled", inventoryEnabled);
    Script::ScriptArgs::Read(args, "ignoreinput", ignoreInput);
}

bool SetInterface::Execute() {
    RefPtr<Q2DGameFeature::SetInterface> msg = Q2DGameFeature::SetInterface::Create();
    msg->visible = visible;
    msg->ignoreInput = ignoreInput;
    Script::Partners::Send("InterfaceManager", msg.Get());
    // An empty name or the literal "NotSet" sends no inventory message, so "inventoryenabled" is
    // then ignored.
    if (!inventoryName.IsEmpty() && inventoryName != "NotSet") {
        RefPtr<Q2DGameFeature::SetInventory> inventory = Q2DGameFeature::SetInventory::Create();
        inventory->inventoryName = inventoryName;
        inventory->enabled = inventoryEnabled;
        Script::Partners::Send("InterfaceManager", inventory.Get());
    }
    return false;
}

}  // namespace Actions
