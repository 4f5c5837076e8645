// Game::Manager: base of every manager. A message dispatcher with an active flag and the
// fixed row of life-cycle hooks that its feature unit drives (activation, the three frame
// passes, load, save, start, debug rendering, game reset). The base only keeps the flag.
#pragma once

#include "foundation/core/rttimacros.h"
#include "foundation/messaging/dispatcher.h"

namespace Game {

class Manager : public Messaging::Dispatcher {
    VANTRIS_DECLARE_CLASS(Manager)

    Manager();
    ~Manager() override;

    /// Called by the feature unit when it attaches the manager. Overrides call the base.
    virtual void OnActivate();
    /// Called when the manager is removed or its unit is deactivated. Overrides call the base.
    virtual void OnDeactivate();
    virtual void OnBeginFrame();
    virtual void OnFrame();
    virtual void OnEndFrame();
    /// After a level's entities have been created and attached.
    virtual void OnLoad();
    /// Before the world is written when the level is left (a level switch, the game state
    /// left): the manager writes its state and may drop what belongs to the level.
    virtual void OnSave();
    /// Before the world is written while the level stays loaded (the game's save from the
    /// pause and save screens): the manager writes what OnSave writes and changes nothing
    /// that the running game holds or plays. The base calls OnSave, which suits a manager
    /// whose save only writes.
    virtual void OnSaveKeepingLevel();
    /// When the game server starts.
    virtual void OnStart();
    virtual void OnRenderDebug();
    /// The manager drops its per-game data (game state left, new game, player change).
    virtual void OnResetGame();

    /// Whether the manager is attached and active.
    bool IsActive() const { return isActive_; }

private:
    bool isActive_;
};

}  // namespace Game
