/*
 * Keeps the process-wide GameContentServer pointer, which construction sets and destruction
 * clears.
 */
#include "io/gamecontentserver.h"

VANTRIS_IMPLEMENT_CLASS(IO::GameContentServer, "IGCS", Base::GameContentServerBase);

namespace IO {

std::atomic<GameContentServer*> GameContentServer::instance_{nullptr};

GameContentServer::GameContentServer() {
    instance_.store(this, std::memory_order_release);
}

GameContentServer::~GameContentServer() {
    GameContentServer* self = this;
    // Clears the pointer only while it still names this object, so a newer instance stays
    // published.
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

}  // namespace IO
