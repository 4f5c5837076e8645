// Conditions::ItemFound: fires when the inventory announces the item "itemguid" found.
// Listens at the front of the inventory manager's dispatcher.
#pragma once

#include "script/conditions/conditionentfromarg.h"

namespace Conditions {

class ItemFound : public ConditionEntFromArg {
    VANTRIS_DECLARE_CLASS(ItemFound)
    VANTRIS_DECLARE_MSGID

    ItemFound();
    ~ItemFound() override;

    void ParseArgs(const CmdLine& args) override;
    void RegisterMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// The fired flag, cleared.
    bool Evaluate() override;

    /// Attaches the forwarder to the manager that announces the event.
    void OnActivate() override;

    bool fired;
    Guid itemGuid;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ItemFound);
