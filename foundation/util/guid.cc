#include "foundation/util/guid.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <uuid/uuid.h>

#include "foundation/core/debug.h"
#include "foundation/util/string.h"

static_assert(std::endian::native == std::endian::little,
              "Guid's binary form is its in-memory layout only on little-endian machines");

namespace {

// The value of each character as a hex digit, -1 for any other: GUID texts are read by the
// thousands at a level load, a table look-up per digit instead of three range tests.
constexpr std::array<int8_t, 256> HexValues = [] {
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; c++) {
        values[size_t(c)] = c >= '0' && c <= '9'   ? int8_t(c - '0')
                            : c >= 'a' && c <= 'f' ? int8_t(c - 'a' + 10)
                            : c >= 'A' && c <= 'F' ? int8_t(c - 'A' + 10)
                                                   : int8_t(-1);
    }
    return values;
}();

// Reads `digits` hex digits from text; false on any non-hex character.
bool ReadHex(const char* text, int digits, uint64_t& out) {
    uint64_t value = 0;
    int bad = 0;
    for (int i = 0; i < digits; i++) {
        const int v = HexValues[static_cast<unsigned char>(text[i])];
        bad |= v;  // only -1 sets the sign bit
        value = (value << 4) | static_cast<uint64_t>(v & 15);
    }
    out = value;
    return bad >= 0;
}

}  // namespace

Guid::Guid() {
    std::memset(&uuid_, 0, sizeof(uuid_));
}

Guid::Guid(const Guid& rhs) {
    std::memcpy(&uuid_, &rhs.uuid_, sizeof(uuid_));
}

Guid::Guid(const unsigned char* ptr, size_t size) {
    if (ptr != nullptr && size >= sizeof(uuid_)) {
        std::memcpy(&uuid_, ptr, sizeof(uuid_));
    } else {
        std::memset(&uuid_, 0, sizeof(uuid_));
    }
}

Guid& Guid::operator=(const Guid& rhs) {
    if (this != &rhs) {
        std::memcpy(&uuid_, &rhs.uuid_, sizeof(uuid_));
    }
    return *this;
}

int Guid::Compare(const Guid& a, const Guid& b) {
    const Uuid& x = a.uuid_;
    const Uuid& y = b.uuid_;
    if (x.data1 != y.data1) return x.data1 < y.data1 ? -1 : 1;
    if (x.data2 != y.data2) return x.data2 < y.data2 ? -1 : 1;
    if (x.data3 != y.data3) return x.data3 < y.data3 ? -1 : 1;
    for (int i = 0; i < 8; i++) {
        if (x.data4[i] != y.data4[i]) return x.data4[i] < y.data4[i] ? -1 : 1;
    }
    return 0;
}

Guid& Guid::operator=(const String& str) {
    // A text that is not a UUID leaves the value nil rather than half parsed.
    std::memset(&uuid_, 0, sizeof(uuid_));
    SetFromText(str.AsCharPtr());
    return *this;
}

Guid Guid::FromString(const String& str) {
    Guid guid;
    guid.SetFromText(str.AsCharPtr());
    return guid;
}

Guid Guid::FromText(const char* text, size_t length) {
    Guid guid;
    constexpr size_t TextLength = 36;
    if (text == nullptr || length != TextLength) return guid;
    char terminated[TextLength + 1];
    std::memcpy(terminated, text, TextLength);
    terminated[TextLength] = 0;
    guid.SetFromText(terminated);
    return guid;
}

String Guid::AsString() const {
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned>(uuid_.data1), static_cast<unsigned>(uuid_.data2),
                  static_cast<unsigned>(uuid_.data3), uuid_.data4[0], uuid_.data4[1], uuid_.data4[2],
                  uuid_.data4[3], uuid_.data4[4], uuid_.data4[5], uuid_.data4[6], uuid_.data4[7]);
    return String(buf);
}

// Equal fields are equal bytes (the value has no padding): one comparison of 16 bytes
// instead of the field-by-field ordering.
bool Guid::operator==(const Guid& rhs) const { return std::memcmp(&uuid_, &rhs.uuid_, sizeof(uuid_)) == 0; }
bool Guid::operator!=(const Guid& rhs) const { return !(*this == rhs); }
bool Guid::operator<(const Guid& rhs) const { return Compare(*this, rhs) < 0; }
bool Guid::operator<=(const Guid& rhs) const { return Compare(*this, rhs) <= 0; }
bool Guid::operator>(const Guid& rhs) const { return Compare(*this, rhs) > 0; }
bool Guid::operator>=(const Guid& rhs) const { return Compare(*this, rhs) >= 0; }

bool Guid::IsValid() const {
    static const Uuid nil = {};
    return std::memcmp(&uuid_, &nil, sizeof(uuid_)) != 0;
}

void Guid::Generate() {
    // libuuid gives a random (version 4) UUID in the standard byte order, the first three
    // fields big-endian; the fields are stored as numbers so the text stays the same.
    uuid_t bytes;
    uuid_generate_random(bytes);
    uuid_.data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    uuid_.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    uuid_.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(uuid_.data4, bytes + 8, sizeof(uuid_.data4));
}

size_t Guid::AsBinary(const unsigned char*& ptr) const {
    ptr = reinterpret_cast<const unsigned char*>(&uuid_);
    return sizeof(uuid_);
}

// The DCE UUID hash: a Fletcher-style checksum over the 16 bytes, folded to 16 bits.
int Guid::HashCode() const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&uuid_);
    int32_t c0 = 0;
    int32_t c1 = 0;
    for (size_t i = 0; i < sizeof(uuid_); i++) {
        c0 += p[i];
        c1 += c0;
    }
    int32_t x = -c1 % 255;
    if (x < 0) x += 255;
    int32_t y = (c1 - c0) % 255;
    if (y < 0) y += 255;
    return static_cast<int>(static_cast<uint16_t>(y * 256 + x));
}

// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (either case, exactly 36 characters).
// On malformed text the value is left unchanged and false returned.
bool Guid::SetFromText(const char* text) {
    if (text == nullptr || std::strlen(text) != 36) return false;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
    uint64_t d1, d2, d3, c, n;
    if (!ReadHex(text, 8, d1) || !ReadHex(text + 9, 4, d2) || !ReadHex(text + 14, 4, d3) ||
        !ReadHex(text + 19, 4, c) || !ReadHex(text + 24, 12, n)) {
        return false;
    }
    uuid_.data1 = static_cast<uint32_t>(d1);
    uuid_.data2 = static_cast<uint16_t>(d2);
    uuid_.data3 = static_cast<uint16_t>(d3);
    uuid_.data4[0] = static_cast<uint8_t>(c >> 8);
    uuid_.data4[1] = static_cast<uint8_t>(c);
    for (int i = 0; i < 6; i++) {
        uuid_.data4[2 + i] = static_cast<uint8_t>(n >> (8 * (5 - i)));
    }
    return true;
}
