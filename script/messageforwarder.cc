#include "script/messageforwarder.h"

#include "script/actions/action.h"
#include "script/conditions/condition.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGame::MessageForwarder, "MFRR", Messaging::Port)

namespace Q2DGame {

MessageForwarder::MessageForwarder() = default;

MessageForwarder::~MessageForwarder() = default;

void MessageForwarder::SetCondition(Conditions::Condition* condition) { condition_ = condition; }

void MessageForwarder::SetAction(Actions::Action* action) { action_ = action; }

void MessageForwarder::SetPort(Messaging::Port* port) { port_ = port; }

void MessageForwarder::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // The listeners' answers do not count: the dispatcher hands the message on to every
    // port of its id whatever happens here.
    if (condition_) condition_->HandleMessage(msg);
    if (action_) action_->HandleMessage(msg);
    if (port_) port_->HandleMessage(msg);
}

void MessageForwarder::ClearListeners() {
    condition_ = nullptr;
    action_ = nullptr;
    port_ = nullptr;
}

}  // namespace Q2DGame
