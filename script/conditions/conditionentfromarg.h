// Conditions::ConditionEntFromArg: base of the conditions bound to one scene entity named
// by the "entity" argument. While active, its forwarder sits at the front of the entity's
// dispatcher and of the widget manager's dispatcher, so it sees a message before the
// entity's properties; the ids it hears are those RegisterMessages puts on the forwarder.
#pragma once

#include "foundation/messaging/dispatcher.h"
#include "script/conditions/condition.h"
#include "script/messageforwarder.h"

namespace Conditions {

class ConditionEntFromArg : public Condition {
    VANTRIS_DECLARE_CLASS(ConditionEntFromArg)
    VANTRIS_DECLARE_MSGID

    ConditionEntFromArg();
    ~ConditionEntFromArg() override;

    void ParseArgs(const CmdLine& args) override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// Registers the ids to hear on the new forwarder; nothing in the base.
    virtual void RegisterMessages();

    bool HasEntityArg() const { return entityGiven; }
    const RefPtr<Q2DGame::MessageForwarder>& GetForwarder() const { return forwarder; }

    /// The widget manager's dispatcher, when the widget manager runs.
    static Messaging::Dispatcher* WidgetDispatcher();

protected:
    /// "entity" as the base reads it; returns the parsed Guid (nil when absent).
    Guid ParseEntity(const CmdLine& args, bool failOnError);
    /// Creates the forwarder when there is none (listener this, ids registered).
    void MakeForwarder();
    /// Attaches the forwarder at the front of a manager's dispatcher, found by class name,
    /// and remembers it for the deactivation.
    void AttachToManager(const char* className);

    bool entityGiven;
    RefPtr<Q2DGame::MessageForwarder> forwarder;

private:
    /// The dispatchers the forwarder was attached to, to detach it from exactly these.
    Array<RefPtr<Messaging::Dispatcher>> attachedTo;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::ConditionEntFromArg);
