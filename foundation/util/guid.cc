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

// Where the two hex digits of each byte of the binary form start in
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx": the first three fields little-endian.
constexpr int BytePositions[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};

// The binary form of exactly 36 characters of GUID text (no terminating zero needed), two
// digits a byte: GUID texts are read by the thousands at a level load. False on any
// malformed text, `bytes` then undefined.
bool ParseGuidText(const char* text, unsigned char bytes[16]) {
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
    int bad = 0;
    for (int i = 0; i < 16; i++) {
        const int high = HexValues[static_cast<unsigned char>(text[BytePositions[i]])];
        const int low = HexValues[static_cast<unsigned char>(text[BytePositions[i] + 1])];
        bad |= high | low;  // only -1 sets the sign bit
        bytes[i] = static_cast<unsigned char>((high & 15) << 4 | (low & 15));
    }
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
    unsigned char bytes[16];
    if (text == nullptr || length != 36 || !ParseGuidText(text, bytes)) return Guid();
    return Guid(bytes, sizeof(bytes));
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
    unsigned char bytes[16];
    if (text == nullptr || std::strlen(text) != 36 || !ParseGuidText(text, bytes)) return false;
    std::memcpy(&uuid_, bytes, sizeof(uuid_));
    return true;
}
