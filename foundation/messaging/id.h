// Message identity: every message class owns one static one-byte Id object, and a message
// id (MessageId) is that object's address. Ids compare and order by address.
#pragma once

#include <cstdint>

namespace Messaging {

class Id {
public:
    constexpr Id() = default;
    Id(const Id&) = delete;
    Id& operator=(const Id&) = delete;

private:
    // Gives the object its byte; the value is never read.
    [[maybe_unused]] uint8_t unused_ = 0;
};

using MessageId = const Id*;

}  // namespace Messaging
