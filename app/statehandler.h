// App::StateHandler: one named state of the application's state machine. The application
// calls EnterState and LeaveState on switches and OnFrame once per main-loop iteration;
// OnFrame names the state to be in next (empty or the own name: stay).
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/util/string.h"

namespace App {

class StateHandler : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(StateHandler)

    StateHandler();
    ~StateHandler() override;

    /// Called when the handler is added to the application.
    virtual void OnAttach();
    /// Called when the application's handler table is cleared.
    virtual void OnRemove();
    /// The state is entered; `prevState` is empty for the first state.
    virtual void EnterState(const String& prevState);
    /// The state is left for `nextState`.
    virtual void LeaveState(const String& nextState);
    /// The state to be in after this frame; empty means no change.
    virtual String OnFrame();
    /// Hooks around a loading phase; nothing calls them.
    virtual void OnLoadBefore();
    virtual void OnLoadAfter();

    void SetName(const String& name) { name_ = name; }
    const String& GetName() const { return name_; }

private:
    String name_;
};

}  // namespace App
