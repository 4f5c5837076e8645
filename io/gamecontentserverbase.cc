/*
 * Publishes each new GameContentServerBase, starting closed, as the process-wide instance and
 * withdraws it on destruction.
 */
#include "io/gamecontentserverbase.h"

VANTRIS_IMPLEMENT_CLASS(Base::GameContentServerBase, "GCSB", Core::RefCounted);

namespace Base {

std::atomic<GameContentServerBase*> GameContentServerBase::instance_{nullptr};

GameContentServerBase::GameContentServerBase() : isOpen_(false) {
    instance_.store(this, std::memory_order_release);
}

GameContentServerBase::~GameContentServerBase() {
    GameContentServerBase* self = this;
    // The compare-and-swap leaves a later instance published.
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

}  // namespace Base
