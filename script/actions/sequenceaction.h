// Actions::SequenceAction: runs its children one after another, each for as many frames
// as it reports it still runs; any number of instant children run in one frame. Every
// trigger runs its statements through one, and the if-then-else action keeps its branches
// in two.
#pragma once

#include <cstdint>

#include "script/actions/action.h"

namespace Actions {

class SequenceAction : public Action {
    VANTRIS_DECLARE_CLASS(SequenceAction)
    VANTRIS_DECLARE_MSGID

    SequenceAction();
    ~SequenceAction() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    bool Start() override;
    void Stop() override;
    void Finish() override;
    void Perform() override;
    bool Execute() override;
    bool NotifyWith(Core::RefCounted* object) override;
    double GetValue() const override;
    void SetEntity(Game::Entity* entity) override;
    void Save(ActionReader& writer) override;
    void Load(ActionReader& reader) override;
    /// Binds the current child to the sequence's entity.
    virtual void RebindEntity();

    /// Runs children from the current one; true while one still runs.
    bool Advance();
    /// Finishes the current child and moves to the next (idle after the last).
    void SkipCurrent();
    /// Appends the action; a sequence is flattened into its children.
    void AddAction(Action* action);
    void AddActions(const Array<RefPtr<Action>>& actions);

    const Array<RefPtr<Action>>& GetChildren() const { return children; }
    int32_t GetIndex() const { return index; }
    bool IsRunning() const { return isRunning; }
    /// Resuming a loaded trigger: the next Execute continues at this child without Start.
    void SetIndex(int32_t newIndex) { index = newIndex; }
    void SetRunning(bool running) { isRunning = running; }

private:
    Array<RefPtr<Action>> children;
    int32_t index;
    int32_t savedIndex;
    bool saveChildren;
    bool isRunning;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::SequenceAction);
