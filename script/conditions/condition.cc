/*
 * Base behaviour for trigger conditions, where most hooks are empty. Evaluate sends the condition
 * itself as a message to its entity and returns the latch that answering properties may set. Save
 * and Load store the class name, the entity and the latch in that order. ParseList and
 * CreateFromArgs build one condition per script line by class name, then let it parse its own
 * arguments.
 */
#include "script/conditions/condition.h"

#include "script/actionreader.h"
#include "script/scriptcontext.h"
#include "script/scriptline.h"
#include "script/trigger.h"

// The class record names Core::RefCounted as parent, though the object is built on the
// message base.
VANTRIS_IMPLEMENT_CLASS(Conditions::Condition, "COND", Core::RefCounted)
VANTRIS_IMPLEMENT_MSGID(Conditions::Condition)

namespace Conditions {

Condition::Condition() : latch(false) {}

Condition::~Condition() = default;

bool Condition::NotifyWith(int32_t) {
    Notify();
    return true;
}

void Condition::Notify() {}

void Condition::ParseArgs(const CmdLine&) {}

void Condition::HandleMessage(const RefPtr<Messaging::Message>&) {}

void Condition::OnActivate() {}

void Condition::OnDeactivate() { trigger = nullptr; }

bool Condition::Evaluate() {
    if (!entity) return false;
    // Wrapped in a RefPtr so the dispatcher takes it as a message. Any handler sets the latch
    // before it is read back.
    RefPtr<Messaging::Message> self(this);
    entity->GetDispatcher()->HandleMessage(self);
    return latch;
}

void Condition::SetEntity(Game::Entity* newEntity) { entity = newEntity; }

bool Condition::NotifyEntityOnLoad() {
    if (!entity) return false;
    // An inactive entity is not reloaded, but the call still reports true because an entity is
    // bound.
    if (entity->IsActive()) entity->OnLoad();
    return true;
}

void Condition::Save(ActionReader& writer) {
    writer.WriteClassName(this);
    writer.WriteEntity(entity.Get());
    writer.WriteBool(latch);
}

void Condition::Load(ActionReader& reader) {
    // Discards the class-name token that Save writes first, keeping the reads in step with Save.
    reader.ReadStringToken();
    entity = reader.ReadEntity();
    latch = reader.ReadBool();
}

void Condition::SetTrigger(Trigger* owner) { trigger = owner; }

Array<RefPtr<Condition>> Condition::ParseList(const String& content) {
    const Array<String> lines = Script::ScriptLine::SplitLines(content);
    Array<RefPtr<Condition>> conditions;
    for (int32_t i = 0; i < lines.Size(); i++) conditions.Append(CreateFromArgs(lines[i]));
    return conditions;
}

RefPtr<Condition> Condition::CreateFromArgs(const String& line) {
    Script::ScriptContext::LineScope scope(line);
    const CmdLine args(line);
    RefPtr<Condition> condition(
        static_cast<Condition*>(Script::ScriptLine::Create(args, "Conditions::", Condition::RTTI)));
    condition->ParseArgs(args);
    return condition;
}

}  // namespace Conditions
