// FeatureUnit: a bundle of servers and managers that provides one feature of the game
// (graphics, the 2D scene, input, scripts, the interface, the core game). The game server
// drives each unit through its life cycle and the three frame passes; the base forwards
// every hook to the unit's managers in attach order.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/cmdline.h"
#include "game/manager.h"

class FeatureUnit : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(FeatureUnit)

    FeatureUnit();
    ~FeatureUnit() override;

    /// Called when the unit is attached to the game server. Overrides call the base.
    virtual void OnActivate();
    /// Deactivates and drops every manager, first to last, then clears the arguments.
    virtual void OnDeactivate();
    virtual void OnLoad();
    /// Called when every unit's OnLoad has run: the level has asked for what it draws, and
    /// a unit finishes loading it here, under the loading screen. The base does nothing.
    virtual void OnAfterLoad();
    virtual void OnStart();
    virtual void OnSave();
    /// Every manager's OnSaveKeepingLevel.
    virtual void OnSaveKeepingLevel();
    virtual void OnBeginFrame();
    virtual void OnFrame();
    virtual void OnEndFrame();
    virtual void OnRenderDebug();
    /// Activates the manager, then appends it (a manager attached twice is listed twice).
    virtual void AttachManager(const RefPtr<Game::Manager>& manager);
    /// Deactivates and drops the manager; one that is not attached is ignored.
    virtual void RemoveManager(const RefPtr<Game::Manager>& manager);

    bool IsActive() const { return isActive_; }
    const Array<RefPtr<Game::Manager>>& GetManagers() const { return managers_; }

    /// Arguments given to the unit before it is attached.
    void SetCmdLineArgs(const CmdLine& args) { args_ = args; }
    const CmdLine& GetCmdLineArgs() const { return args_; }

protected:
    /// Calls the hook on every manager, by index, with the count taken when the pass begins.
    void ForEachManager(void (Game::Manager::*hook)());
    /// To be called after any change of managers_: the game server keeps the answers of
    /// its manager look-ups until then.
    void ManagersChanged();

    Array<RefPtr<Game::Manager>> managers_;
    bool isActive_;
    CmdLine args_;
};
