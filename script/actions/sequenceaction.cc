/*
 * Runs a list of child actions one after another, one Execute at a time. index points at the
 * current child (-1 when idle), and isRunning marks a run in progress. Execute begins a run with
 * Start; each later call resumes Advance at index until a child returns true (still busy) or the
 * list ends. Stop, Finish and SkipCurrent change index and isRunning, and Save and Load store both
 * of them alongside the children.
 */
#include "script/actions/sequenceaction.h"

#include "script/actionreader.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SequenceAction, "SEQA", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SequenceAction)

namespace Actions {

SequenceAction::SequenceAction() : index(-1), savedIndex(-1), saveChildren(true), isRunning(false) {}

SequenceAction::~SequenceAction() = default;

// Activation is passed to every child and sets index to 0 without starting a run.
void SequenceAction::OnActivate() {
    isRunning = false;
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnActivate();
    index = 0;
}

void SequenceAction::OnDeactivate() {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->OnDeactivate();
}

void SequenceAction::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    for (int32_t i = 0; i < children.Size(); i++) children[i]->HandleMessage(msg);
}

bool SequenceAction::Start() {
    isRunning = true;
    index = 0;
    return Advance();
}

void SequenceAction::Stop() {
    // Only the current child is stopped; earlier children have already finished and later ones
    // never started.
    if (index >= 0 && index < children.Size()) children[index]->Stop();
    index = -1;
    isRunning = false;
}

void SequenceAction::Finish() {
    if (index >= 0) {
        // Finish goes to the current child and every child after it; an idle sequence (index -1)
        // finishes none.
        for (int32_t i = index; i < children.Size(); i++) children[i]->Finish();
    }
    index = -1;
    isRunning = false;
}

void SequenceAction::Perform() {
    if (entity) {
        for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(entity.Get());
    }
    // Perform runs from the current child onward, or from the first child when index is -1.
    for (int32_t i = index < 0 ? 0 : index; i < children.Size(); i++) children[i]->Perform();
}

bool SequenceAction::Execute() {
    if (!isRunning) {
        const bool running = Start();
        // A run that ends in its first call is closed with Stop, which resets index to -1.
        if (!running) Stop();
        return running;
    }
    if (Advance()) return true;
    Stop();
    return false;
}

bool SequenceAction::Advance() {
    // The child being executed may stop this sequence (a trigger completing itself), so
    // the child is held for the call and the index is read again after it.
    while (index >= 0 && index < children.Size()) {
        Action* child = children[index].Get();
        if (entity) child->SetEntity(entity.Get());
        // A true result means the child needs more calls, so index stays on it for the next
        // Execute.
        if (child->Execute()) return true;
        // If the child stopped this sequence, the loop ends without moving on.
        if (!isRunning) return false;
        index++;
    }
    return false;
}

void SequenceAction::SkipCurrent() {
    // Skipping finishes the current child and moves to the next one; stepping past the last child
    // leaves the sequence idle.
    if (index < 0) return;
    if (index < children.Size()) children[index]->Finish();
    index++;
    if (index >= children.Size()) {
        index = -1;
        isRunning = false;
    }
}

bool SequenceAction::NotifyWith(Core::RefCounted* object) {
    // Returns true only if every child accepts the object, and every child is notified even after
    // one refuses. An empty sequence returns true.
    bool all = true;
    for (int32_t i = 0; i < children.Size(); i++) {
        if (!children[i]->NotifyWith(object)) all = false;
    }
    return all;
}

double SequenceAction::GetValue() const {
    double sum = 0.0;
    // Sums the values of the remaining children; for example, children worth 1, 2 and 3 with index
    // 1 give 5.
    for (int32_t i = index < 0 ? 0 : index; i < children.Size(); i++) sum += children[i]->GetValue();
    return sum;
}

void SequenceAction::SetEntity(Game::Entity* newEntity) {
    Action::SetEntity(newEntity);
    for (int32_t i = 0; i < children.Size(); i++) children[i]->SetEntity(newEntity);
}

void SequenceAction::RebindEntity() {
    // Only the current child is rebound to the sequence's entity.
    if (index >= 0 && index < children.Size()) children[index]->SetEntity(entity.Get());
}

void SequenceAction::AddAction(Action* action) {
    // Nested sequences are flattened: their children are added one by one, recursively, so
    // children never holds a SequenceAction.
    if (action->IsA(SequenceAction::RTTI)) {
        // Hold the nested sequence while its children are copied out of it.
        RefPtr<SequenceAction> nested(static_cast<SequenceAction*>(action));
        for (int32_t i = 0; i < nested->children.Size(); i++) AddAction(nested->children[i].Get());
    } else {
        children.Append(RefPtr<Action>(action));
    }
    // The first added action that has an entity gives the sequence its entity, which is then
    // pushed down to every child.
    if (action->HasEntity() && !entity) SetEntity(action->GetEntity().Get());
}

void SequenceAction::AddActions(const Array<RefPtr<Action>>& actions) {
    for (int32_t i = 0; i < actions.Size(); i++) AddAction(actions[i].Get());
}

void SequenceAction::Save(ActionReader& writer) {
    Action::Save(writer);
    // The child count is written first so that Load knows how many children to read.
    writer.WriteInt(children.Size());
    writer.WriteInt(index);
    writer.WriteInt(savedIndex);
    writer.WriteBool(saveChildren);
    if (saveChildren) {
        for (int32_t i = 0; i < children.Size(); i++) children[i]->Save(writer);
    }
}

void SequenceAction::Load(ActionReader& reader) {
    Action::Load(reader);
    const int32_t count = reader.ReadInt();
    index = reader.ReadInt();
    savedIndex = reader.ReadInt();
    saveChildren = reader.ReadBool();
    if (saveChildren) {
        for (int32_t i = 0; i < count; i++) {
            RefPtr<Action> child = reader.ReadAction();
            // Children come back through AddAction, so nested sequences are flattened again and
            // null reads are skipped.
            if (child) AddAction(child.Get());
        }
    }
}

}  // namespace Actions
