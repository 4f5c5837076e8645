// Game::GameServer: owner of the feature units. Drives every unit, in attach order, through
// activation, start, load and save, and through the three passes of each frame (begin,
// frame, end), so every manager's begin hook runs before any frame hook, and so on.
// One per main thread, reached through Instance().
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "game/featureunit.h"

namespace Game {

class GameServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(GameServer)
    VANTRIS_DECLARE_SINGLETON(GameServer)

public:
    GameServer();
    ~GameServer() override;

    virtual bool Open();
    /// Deactivates and drops every unit, first to last.
    virtual void Close();
    /// Every unit's OnStart, then started.
    virtual bool Start();
    /// Clears the started flag only; units are not told, frames go on.
    virtual void Stop();
    /// The three passes over the units, with the unit count fixed before the first one.
    virtual void OnFrame();
    /// Every unit's OnLoad (a level's entities exist), then every unit's OnAfterLoad.
    virtual void Load();
    /// Every unit's OnSave (the world is about to be written and the level left).
    virtual void Save();
    /// Every unit's OnSaveKeepingLevel (the world is about to be written; the level stays).
    virtual void SaveKeepingLevel();

    /// Activates the unit, then appends it.
    void AttachFeatureUnit(const RefPtr<FeatureUnit>& unit);
    /// Deactivates the unit and drops it; one that is not attached is ignored.
    void RemoveFeatureUnit(const RefPtr<FeatureUnit>& unit);
    /// Whether an attached unit's class has this registered name.
    bool HasFeatureUnit(const String& className) const;
    /// The first attached unit of the class, or null.
    RefPtr<FeatureUnit> FindFeatureUnit(const String& className) const;
    const Array<RefPtr<FeatureUnit>>& GetFeatureUnits() const { return featureUnits_; }
    /// The unit whose activation runs now (not yet among the attached units), or null: its
    /// managers activated so far are there to be found by the later ones.
    FeatureUnit* GetActivatingUnit() const { return activatingUnit_; }

    /// The first manager of the attached units whose class is, or derives from, the class
    /// registered under the name; null when none is attached or no such class is
    /// registered. Messages reach their partner managers this way on every click and
    /// frame, so the answers are kept per name until a unit or a manager comes or goes.
    Manager* FindManager(const char* className);
    /// Drops the kept answers of FindManager. Feature units call it whenever their list
    /// of managers changes.
    void ForgetManagerLookups();
    /// Moves on whenever the managers any game server offers may have changed (kept
    /// look-ups dropped, a server made or gone): an answer kept with it stays valid while
    /// it stays the same.
    static uint64_t GetManagersGeneration() { return managersGeneration_.load(std::memory_order_relaxed); }

    bool IsOpen() const { return isOpen_; }
    bool IsStarted() const { return isStarted_; }
    /// Set when the window has been asked to close; never cleared.
    bool IsQuitRequested() const { return quitRequested_; }
    void SetQuitRequested(bool requested) { quitRequested_ = requested; }

private:
    void ForEachUnit(void (FeatureUnit::*hook)(), int32_t count);

    bool isOpen_;
    bool isStarted_;
    bool quitRequested_;
    Array<RefPtr<FeatureUnit>> featureUnits_;
    FeatureUnit* activatingUnit_ = nullptr;

    /// A kept answer of FindManager: the caller's name pointer (most callers pass the same
    /// literal each time, so a hit is mostly one pointer comparison), the name itself (a
    /// pointer alone could be a reused buffer), and the manager (held without a reference:
    /// any change of the managers drops every answer first).
    struct ManagerLookup {
        const char* namePointer;
        std::string name;
        Manager* manager;
    };
    std::vector<ManagerLookup> managerLookups_;
    static std::atomic<uint64_t> managersGeneration_;
};

}  // namespace Game
