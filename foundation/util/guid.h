// Guid: the engine's 16-byte universally unique identifier, a plain value type.
// Identifies entities, items, texts and counters in the game's tables; one of the
// value types of Variant and of attributes. Stored as a 16-byte blob in Windows layout.
#pragma once

#include <cstddef>
#include <cstdint>

class String;

class Guid {
public:
    /// Size in bytes of the binary form.
    static constexpr int BinarySize = 16;

    /// The nil value (all 16 bytes zero).
    Guid();
    Guid(const Guid& rhs);
    /// From the first 16 bytes of a binary form (as AsBinary gives it); fewer than 16 bytes leave nil.
    Guid(const unsigned char* ptr, size_t size);

    Guid& operator=(const Guid& rhs);
    /// Sets the value from the 36-character text form; malformed text leaves the value nil.
    Guid& operator=(const String& str);

    bool operator==(const Guid& rhs) const;
    bool operator!=(const Guid& rhs) const;
    bool operator<(const Guid& rhs) const;
    bool operator<=(const Guid& rhs) const;
    bool operator>(const Guid& rhs) const;
    bool operator>=(const Guid& rhs) const;

    /// True unless the value is nil.
    bool IsValid() const;
    /// Replaces the value with a new random (version 4) UUID.
    void Generate();
    /// The 36-character lower-case text form, without braces.
    String AsString() const;
    /// Points `ptr` at the 16 bytes of the binary form and returns 16.
    size_t AsBinary(const unsigned char*& ptr) const;
    /// A new Guid from the text form (nil when the text is malformed).
    static Guid FromString(const String& str);
    /// The same from `length` characters of a longer text, read in place (nil unless they
    /// are exactly a GUID's text).
    static Guid FromText(const char* text, size_t length);
    /// 16-bit hash of the value, widened to int.
    int HashCode() const;

    /// -1, 0 or 1: Data1, Data2, Data3 as unsigned numbers, then the Data4 bytes.
    static int Compare(const Guid& a, const Guid& b);

private:
    bool SetFromText(const char* text);

    // Windows UUID layout; on this little-endian machine the in-memory bytes are the
    // binary form directly (Data1..Data3 lowest byte first).
    struct Uuid {
        uint32_t data1;
        uint16_t data2;
        uint16_t data3;
        uint8_t data4[8];
    };
    static_assert(sizeof(Uuid) == 16, "Guid must stay 16 bytes");

    Uuid uuid_;
};
