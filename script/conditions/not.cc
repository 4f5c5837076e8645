/*
 * Wraps a single child condition and inverts its Evaluate. Notification, messages, activation,
 * entity binding, saving and loading are all passed to the child when one is set. Save writes this
 * node's own data before the child, and Load reads in that same order. Each forward is guarded, so
 * a node without a child behaves as a fixed leaf.
 */
#include "script/conditions/not.h"

#include "script/actionreader.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::Not, "CNOT", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::Not)

namespace Conditions {

Not::Not() = default;

Not::~Not() = default;

// With no child, notification reports true.
bool Not::NotifyWith(int32_t argument) { return child ? child->NotifyWith(argument) : true; }

void Not::Notify() {
    if (child) child->Notify();
}

void Not::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Condition::HandleMessage(msg);
    if (child) child->HandleMessage(msg);
}

void Not::OnActivate() {
    Condition::OnActivate();
    if (child) child->OnActivate();
}

void Not::OnDeactivate() {
    Condition::OnDeactivate();
    if (child) child->OnDeactivate();
}

// Without a child there is nothing to negate: the node reads as a condition that does
// not hold, negated.
bool Not::Evaluate() { return !(child && child->Evaluate()); }

// A null entity is not passed on, so the child keeps its previous entity.
void Not::SetEntity(Game::Entity* newEntity) {
    Condition::SetEntity(newEntity);
    if (newEntity && child) child->SetEntity(newEntity);
}

// With no child, there is no entity to notify on load.
bool Not::NotifyEntityOnLoad() { return child ? child->NotifyEntityOnLoad() : false; }

void Not::Save(ActionReader& writer) {
    Condition::Save(writer);
    if (child) child->Save(writer);
}

void Not::Load(ActionReader& reader) {
    Condition::Load(reader);
    // The child is read directly after the node's own fields, matching the order Save uses.
    child = reader.ReadCondition();
}

}  // namespace Conditions
