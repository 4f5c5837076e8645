// Game::EntityEnableInterest: how many receivers beyond an entity's own properties want the
// enable message ("Actions::SetEnable") every entity sends when enabled or disabled: the
// interface's views and the mini-games. The properties that hand the message on to the
// interface or mini-games manager test the count first, so while nobody asks it stops there.
#pragma once

#include <cstdint>

namespace Game {

class EntityEnableInterest {
public:
    /// The interface's views that react to it (counted by the interface manager).
    static int32_t Views() { return views_; }
    static void ChangeViews(int32_t change) { views_ += change; }
    /// The mini-games that take it (counted by the mini-games manager).
    static int32_t Games() { return games_; }
    static void ChangeGames(int32_t change) { games_ += change; }

private:
    static inline int32_t views_ = 0;
    static inline int32_t games_ = 0;
};

}  // namespace Game
