/*
 * Default behaviour of every script action: most hooks do nothing, Execute performs once and
 * reports the step done, and Perform delivers the action object itself as a message to its bound
 * entity's dispatcher. Save writes the class name, entity and value as tokens, and Load reads them
 * back in the same order. ParseList and CreateFromArgs turn script text into actions, one per
 * line, each class chosen by name.
 */
#include "script/actions/action.h"

#include "foundation/core/debug.h"
#include "script/actionreader.h"
#include "script/scriptcontext.h"
#include "script/scriptline.h"

VANTRIS_IMPLEMENT_CLASS(Actions::Action, "ACTI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Actions::Action)

namespace Actions {

Action::Action() : value(0.0) {}

Action::~Action() = default;

void Action::OnActivate() {}

void Action::OnDeactivate() {}

void Action::HandleMessage(const RefPtr<Messaging::Message>&) {}

bool Action::Start() { return true; }

void Action::Stop() {}

void Action::Finish() {}

void Action::Perform() {
    if (!entity) return;
    // The action is its own message, so the properties that receive it read its fields directly.
    RefPtr<Messaging::Message> self(this);
    entity->GetDispatcher()->HandleMessage(self);
}

bool Action::Execute() {
    Perform();
    // False ends the step after one frame; subclasses that keep running return true instead.
    return false;
}

bool Action::NotifyWith(Core::RefCounted*) {
    Notify();
    return true;
}

void Action::Notify() {}

void Action::ParseArgs(const CmdLine&) {}

double Action::GetValue() const { return value; }

String Action::GetClassName() const { return GetTypeRecord()->GetName(); }

void Action::SetEntity(Game::Entity* newEntity) { entity = newEntity; }

void Action::Signal() {}

void Action::Save(ActionReader& writer) {
    writer.WriteClassName(this);
    writer.WriteEntity(entity.Get());
    writer.WriteFloat(float(value));
}

void Action::Load(ActionReader& reader) {
    // Discards the class-name token that Save wrote first; ReadAction only peeks at it to pick the
    // class, so Load must consume it.
    reader.ReadStringToken();
    entity = reader.ReadEntity();
    // The value went through WriteFloat as a 32-bit float, so a double reads back rounded to float
    // precision.
    value = reader.ReadFloat();
}

Array<RefPtr<Action>> Action::ParseList(const String& content) {
    const Array<String> lines = Script::ScriptLine::SplitLines(content);
    Array<RefPtr<Action>> actions;
    for (int32_t i = 0; i < lines.Size(); i++) actions.Append(CreateFromArgs(lines[i]));
    return actions;
}

RefPtr<Action> Action::CreateFromArgs(const String& line) {
    // Keeps this line as the script context's current line while it is parsed.
    Script::ScriptContext::LineScope scope(line);
    const CmdLine args(line);
    // The class is looked up as "Actions::" plus the line's first token.
    RefPtr<Action> action(static_cast<Action*>(Script::ScriptLine::Create(args, "Actions::", Action::RTTI)));
    action->ParseArgs(args);
    return action;
}

}  // namespace Actions
