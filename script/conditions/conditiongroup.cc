/*
 * Runs the group's own base behaviour, then passes each call on to every child in list order, so
 * activation, deactivation, messages, the trigger and saving reach the whole subtree. Save writes
 * the group's record, the child count and then each child, and Load reads them back in the same
 * order.
 */
#include "script/conditions/conditiongroup.h"

#include "script/actionreader.h"

namespace Conditions {

bool ConditionGroup::NotifyChildrenWith(int32_t argument) {
    // False if any child refused, yet every child is still notified because the loop never stops
    // early.
    bool all = true;
    for (int32_t i = 0; i < children.Size(); i++) {
        if (!children[i]->NotifyWith(argument)) all = false;
    }
    return all;
}

void ConditionGroup::Notify() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Notify();
}

void ConditionGroup::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Condition::HandleMessage(msg);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->HandleMessage(msg);
}

void ConditionGroup::OnActivate() {
    Condition::OnActivate();
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnActivate();
}

void ConditionGroup::OnDeactivate() {
    Condition::OnDeactivate();
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnDeactivate();
}

void ConditionGroup::SetEntity(Game::Entity* newEntity) {
    Condition::SetEntity(newEntity);
    // A null entity clears only the group's own entity; the children keep theirs.
    if (!newEntity) return;
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(newEntity);
}

bool ConditionGroup::NotifyEntityOnLoad() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->NotifyEntityOnLoad();
    return true;
}

void ConditionGroup::SetTrigger(Trigger* owner) {
    Condition::SetTrigger(owner);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetTrigger(owner);
}

void ConditionGroup::Save(ActionReader& writer) {
    Condition::Save(writer);
    writer.WriteInt(children.Size());
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Save(writer);
}

void ConditionGroup::Load(ActionReader& reader) {
    Condition::Load(reader);
    const int32_t count = reader.ReadInt();
    // Existing children are replaced, not merged with the loaded ones.
    children.Clear();
    for (int32_t i = 0; i < count; i++) {
        RefPtr<Condition> child = reader.ReadCondition();
        // A child that reads back null is dropped, so the loaded list can be shorter than the
        // saved count.
        if (child) children.Append(child);
    }
}

}  // namespace Conditions
