// BaseGameFeature::WorldLifecycle: the world operations that the game state handler calls
// when the game state is entered and left: create, continue, open or load a player's world,
// and save and tear it down again. The base game feature unit implements them; while such
// an object exists it is this thread's Instance().
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/util/string.h"

namespace BaseGameFeature {

class WorldLifecycle {
    VANTRIS_DECLARE_SINGLETON(WorldLifecycle)

public:
    WorldLifecycle() { VANTRIS_CONSTRUCT_SINGLETON }
    virtual ~WorldLifecycle() { VANTRIS_DESTRUCT_SINGLETON }
    WorldLifecycle(const WorldLifecycle&) = delete;
    WorldLifecycle& operator=(const WorldLifecycle&) = delete;

    /// A fresh world for the current profile, then that level; false when the world
    /// cannot be opened.
    virtual bool NewGame(const String& levelName) = 0;
    /// Opens the starting profile's world and shows the main menu level.
    virtual bool ContinueGame() = 0;
    /// A fresh world for the current profile, then that level.
    virtual bool LoadLevel(const String& levelName) = 0;
    /// Opens the current profile's world (or makes a new one) and shows the main menu level.
    virtual bool LoadProfileWorld() = 0;
    /// Saves the open world and removes every entity.
    virtual void CleanupWorld() = 0;
};

}  // namespace BaseGameFeature
