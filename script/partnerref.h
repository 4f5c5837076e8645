// Script::PartnerRef: a partner named by its registered class (a service, else a manager),
// found as Partners::Send finds it and kept until the services or the game server's
// managers change. Senders that reach the same partner on every message keep one, so a
// message costs no look-up by name. Use it from the main thread.
#pragma once

#include <cstdint>

#include "foundation/messaging/port.h"

namespace Script {

class PartnerRef {
public:
    /// The name must outlive the reference (a string literal).
    explicit PartnerRef(const char* className) : className_(className) {}

    /// The partner's port as Partners::Send would reach it now, or null while it is absent
    /// (an absent partner is looked for again at the next call).
    Messaging::Port* Get();
    /// Partners::Send through the kept answer: false when the partner is absent.
    bool Send(const RefPtr<Messaging::Message>& msg);

private:
    const char* className_;
    uint64_t managers_ = 0;
    uint64_t services_ = 0;
    Messaging::Port* port_ = nullptr;
};

}  // namespace Script
