#include "foundation/util/localguid.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

/// The process's random value; its last six bytes read as one number, first byte highest.
struct LocalGuidBase {
    unsigned char bytes[Guid::BinarySize];
    uint64_t low;
};

const LocalGuidBase& LocalGuidBaseValue() {
    static const LocalGuidBase base = [] {
        Guid random;
        random.Generate();
        const unsigned char* bytes = nullptr;
        random.AsBinary(bytes);
        LocalGuidBase b{};
        std::memcpy(b.bytes, bytes, sizeof(b.bytes));
        for (int i = 10; i < 16; i++) b.low = b.low << 8 | b.bytes[i];
        // Started below 2^47, so 2^47 ids never wrap and later ones compare greater.
        b.low &= 0x7fffffffffffull;
        return b;
    }();
    return base;
}

}  // namespace

Guid LocalGuid::Next() {
    static std::atomic<uint64_t> counter{0};
    const LocalGuidBase& base = LocalGuidBaseValue();
    const uint64_t low = base.low + counter.fetch_add(1, std::memory_order_relaxed);
    unsigned char bytes[Guid::BinarySize];
    std::memcpy(bytes, base.bytes, 10);
    for (int i = 15; i >= 10; i--) bytes[i] = uint8_t(low >> (8 * (15 - i)));
    return Guid(bytes, sizeof(bytes));
}
