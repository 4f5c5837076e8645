// Q2DGame::MessageForwarder: the small port through which a script condition or action
// hears the messages of a dispatcher (an entity, a manager, the widget manager). Its owner
// registers the ids it wants before attaching it; each accepted message goes to the
// listening condition, then the listening action, then the listening port.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/messaging/port.h"

namespace Actions {
class Action;
}
namespace Conditions {
class Condition;
}

namespace Q2DGame {

class MessageForwarder : public Messaging::Port {
    VANTRIS_DECLARE_CLASS(MessageForwarder)

    MessageForwarder();
    ~MessageForwarder() override;

    void SetCondition(Conditions::Condition* condition);
    void SetAction(Actions::Action* action);
    void SetPort(Messaging::Port* port);

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;

    /// Drops every listener (the owner breaks the reference cycle when it lets go).
    void ClearListeners();

private:
    RefPtr<Conditions::Condition> condition_;
    RefPtr<Actions::Action> action_;
    RefPtr<Messaging::Port> port_;
};

}  // namespace Q2DGame

VANTRIS_REGISTER_CLASS(Q2DGame::MessageForwarder);
