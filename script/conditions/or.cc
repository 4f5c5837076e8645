#include "script/conditions/or.h"

#include "script/actionreader.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::Or, "COOR", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::Or)

namespace Conditions {

Or::Or() = default;

Or::~Or() = default;

bool Or::NotifyWith(int32_t argument) {
    bool all = true;
    for (int32_t i = 0; i < children.Size(); i++) {
        if (!children[i]->NotifyWith(argument)) all = false;
    }
    return all && !children.IsEmpty();
}

void Or::Notify() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Notify();
}

void Or::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Condition::HandleMessage(msg);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->HandleMessage(msg);
}

void Or::OnActivate() {
    Condition::OnActivate();
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnActivate();
}

void Or::OnDeactivate() {
    Condition::OnDeactivate();
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnDeactivate();
}

bool Or::Evaluate() {
    // Evaluated every frame for every armed trigger: the entity and the child list are
    // read once.
    Game::Entity* bound = entity.Get();
    const int32_t count = children.Size();
    for (int32_t i = 0; i < count; i++) {
        Condition* child = children[i].Get();
        if (bound) child->SetEntity(bound);
        if (child->Evaluate()) return true;
    }
    return false;
}

void Or::SetEntity(Game::Entity* newEntity) {
    Condition::SetEntity(newEntity);
    if (!newEntity) return;
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(newEntity);
}

bool Or::NotifyEntityOnLoad() {
    // The composite's own entity is not notified.
    for (int32_t i = 0; i < children.Size(); i++) children[i]->NotifyEntityOnLoad();
    return true;
}

void Or::SetTrigger(Trigger* owner) {
    Condition::SetTrigger(owner);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetTrigger(owner);
}

void Or::Save(ActionReader& writer) {
    Condition::Save(writer);
    writer.WriteInt(children.Size());
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Save(writer);
}

void Or::Load(ActionReader& reader) {
    Condition::Load(reader);
    const int32_t count = reader.ReadInt();
    children.Clear();
    for (int32_t i = 0; i < count; i++) {
        RefPtr<Condition> child = reader.ReadCondition();
        if (child) children.Append(child);
    }
}

}  // namespace Conditions
