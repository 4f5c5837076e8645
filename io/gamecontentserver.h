// IO::GameContentServer: the game content server the application instantiates; all
// behaviour lives in Base::GameContentServerBase. Both class levels publish the one
// instance while it exists.
#pragma once

#include <atomic>

#include "io/gamecontentserverbase.h"

namespace IO {

class GameContentServer : public Base::GameContentServerBase {
    VANTRIS_DECLARE_CLASS(GameContentServer)

    GameContentServer();
    ~GameContentServer() override;

    static GameContentServer* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

private:
    static std::atomic<GameContentServer*> instance_;
};

}  // namespace IO
