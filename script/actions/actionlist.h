// Actions::ActionList: the actions of one "Action" statement, or the statements of a list
// statement. Perform acts on all of them at once; executed as a step of a sequence, a
// list runs only when it holds exactly one child.
#pragma once

#include "script/actions/action.h"

namespace Actions {

class ActionList : public Action {
    VANTRIS_DECLARE_CLASS(ActionList)
    VANTRIS_DECLARE_MSGID

    ActionList();
    ~ActionList() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void Finish() override;
    void Perform() override;
    bool Execute() override;
    void Notify() override;
    void SetEntity(Game::Entity* entity) override;
    void Signal() override;
    void Save(ActionReader& writer) override;
    void Load(ActionReader& reader) override;
    /// NotifyWith of every child; true only when all answered true.
    virtual bool NotifyAllWith(Core::RefCounted* object);

    void SetActions(const Array<RefPtr<Action>>& actions) { children = actions; }
    void AppendAction(Action* action) { children.Append(RefPtr<Action>(action)); }
    const Array<RefPtr<Action>>& GetChildren() const { return children; }

private:
    Array<RefPtr<Action>> children;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::ActionList);
