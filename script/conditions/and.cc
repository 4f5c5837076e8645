#include "script/conditions/and.h"

#include "script/actionreader.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::And, "COAN", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::And)

namespace Conditions {

And::And() = default;

And::~And() = default;

bool And::NotifyWith(int32_t argument) {
    bool all = true;
    for (int32_t i = 0; i < children.Size(); i++) {
        if (!children[i]->NotifyWith(argument)) all = false;
    }
    return all;
}

void And::Notify() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Notify();
}

void And::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Condition::HandleMessage(msg);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->HandleMessage(msg);
}

void And::OnActivate() {
    Condition::OnActivate();
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnActivate();
}

void And::OnDeactivate() {
    Condition::OnDeactivate();
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnDeactivate();
}

bool And::Evaluate() {
    // Evaluated every frame for every armed trigger: the entity and the child list are
    // read once.
    Game::Entity* bound = entity.Get();
    const int32_t count = children.Size();
    for (int32_t i = 0; i < count; i++) {
        Condition* child = children[i].Get();
        if (bound) child->SetEntity(bound);
        if (!child->Evaluate()) return false;
    }
    return true;
}

void And::SetEntity(Game::Entity* newEntity) {
    Condition::SetEntity(newEntity);
    if (!newEntity) return;
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(newEntity);
}

bool And::NotifyEntityOnLoad() {
    // The composite's own entity is not notified.
    for (int32_t i = 0; i < children.Size(); i++) children[i]->NotifyEntityOnLoad();
    return true;
}

void And::SetTrigger(Trigger* owner) {
    Condition::SetTrigger(owner);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetTrigger(owner);
}

void And::Save(ActionReader& writer) {
    Condition::Save(writer);
    writer.WriteInt(children.Size());
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Save(writer);
}

void And::Load(ActionReader& reader) {
    Condition::Load(reader);
    const int32_t count = reader.ReadInt();
    children.Clear();
    for (int32_t i = 0; i < count; i++) {
        RefPtr<Condition> child = reader.ReadCondition();
        if (child) children.Append(child);
    }
}

}  // namespace Conditions
