// Actions::ActionEntFromArg: base of the actions that act on one entity named by the
// "entity" argument of their script line. While the owning trigger is active, a message
// forwarder for the action sits on the entity's dispatcher (subclasses register the ids
// they want to hear in OnForwarderCreated).
#pragma once

#include "foundation/util/guid.h"
#include "script/actions/action.h"
#include "script/messageforwarder.h"

namespace Actions {

class ActionEntFromArg : public Action {
    VANTRIS_DECLARE_CLASS(ActionEntFromArg)
    VANTRIS_DECLARE_MSGID

    ActionEntFromArg();
    ~ActionEntFromArg() override;

    void OnActivate() override;
    void OnDeactivate() override;
    /// "entity": the Guid of the entity, looked up in the running level (null when none).
    void ParseArgs(const CmdLine& args) override;
    /// A new forwarder was made; register the ids to hear on it.
    virtual void OnForwarderCreated();

    bool HasEntityArg() const { return hasEntityArg; }
    const Guid& GetEntityGuid() const { return entityGuid; }
    const RefPtr<Q2DGame::MessageForwarder>& GetForwarder() const { return forwarder; }

protected:
    bool hasEntityArg;
    Guid entityGuid;
    RefPtr<Q2DGame::MessageForwarder> forwarder;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ActionEntFromArg);
