/*
 * A composite action that passes each lifecycle call (activation, finish, perform, notify, signal,
 * entity binding) to its children in order. Perform first pushes the list's own entity down, so a
 * list bound to an entity makes all its children act on it. Save writes the list's own fields,
 * then the child count, then each child's full state. Load reads them in that order and rebuilds
 * the children from the class names in the text.
 */
#include "script/actions/actionlist.h"

#include "script/actionreader.h"

VANTRIS_IMPLEMENT_CLASS(Actions::ActionList, "ACLI", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::ActionList)

namespace Actions {

ActionList::ActionList() = default;

ActionList::~ActionList() = default;

void ActionList::OnActivate() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnActivate();
}

void ActionList::OnDeactivate() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnDeactivate();
}

void ActionList::Finish() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Finish();
}

void ActionList::Perform() {
    // Only a bound entity is pushed down; with none, children keep the entities from their own
    // arguments.
    if (entity) {
        for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(entity.Get());
    }
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Perform();
}

// A list with zero or several children ends at once without running any of them. A single child
// runs as the list's own step, so its true keeps the sequence waiting.
bool ActionList::Execute() { return children.Size() == 1 ? children[0]->Execute() : false; }

void ActionList::Notify() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Notify();
}

void ActionList::SetEntity(Game::Entity* newEntity) {
    Action::SetEntity(newEntity);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(newEntity);
}

void ActionList::Signal() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Signal();
}

bool ActionList::NotifyAllWith(Core::RefCounted* object) {
    // Every child is notified even after one answers false; for example, answers of true, false,
    // true give false.
    bool all = true;
    for (int32_t i = 0; i < children.Size(); i++) {
        if (!children[i]->NotifyWith(object)) all = false;
    }
    return all;
}

void ActionList::Save(ActionReader& writer) {
    Action::Save(writer);
    // The count goes before the children so that Load knows how many child records follow.
    writer.WriteInt(children.Size());
    for (int32_t i = 0; i < children.Size(); i++) children[i]->Save(writer);
}

void ActionList::Load(ActionReader& reader) {
    Action::Load(reader);
    const int32_t count = reader.ReadInt();
    // Existing children are dropped first, so a load replaces the list rather than appending to
    // it.
    children.Clear();
    for (int32_t i = 0; i < count; i++) {
        RefPtr<Action> child = reader.ReadAction();
        // A child the reader cannot build is skipped, so the loaded list may be shorter than the
        // saved count.
        if (child) children.Append(child);
    }
}

}  // namespace Actions
