// Game::LoadScreenHost: what the level switch asks of the manager that shows the loading
// screen (the interface manager of the screens library, a later layer): whether the screen
// is ready for the old level to be torn down behind it.
#pragma once

namespace Game {

class LoadScreenHost {
public:
    virtual ~LoadScreenHost() = default;
    /// True once the loading screen covers the game and the level may be switched.
    virtual bool IsReadyForLevelSwitch() const = 0;
};

}  // namespace Game
