// Four-character class code: four characters packed into an unsigned 32-bit value,
// the first character in the most significant byte. Registered classes carry one each;
// codes order as unsigned numbers and letter case matters ("MSG_", "faam", "1243").
#pragma once

#include <compare>
#include <cstdint>

class String;

class FourCC {
public:
    constexpr FourCC() : code_(0) {}
    constexpr explicit FourCC(uint32_t code) : code_(code) {}
    /// From a four-character literal: FourCC("REFC").
    constexpr FourCC(const char (&chars)[5])
        : code_((uint32_t(uint8_t(chars[0])) << 24) | (uint32_t(uint8_t(chars[1])) << 16) |
                (uint32_t(uint8_t(chars[2])) << 8) | uint32_t(uint8_t(chars[3]))) {}

    constexpr uint32_t AsUInt() const { return code_; }
    constexpr bool IsValid() const { return code_ != 0; }
    /// Writes the four characters, most significant byte first, and a terminator.
    void ToChars(char out[5]) const;
    /// The four characters as text.
    String AsString() const;

    constexpr bool operator==(const FourCC&) const = default;
    constexpr std::strong_ordering operator<=>(const FourCC&) const = default;

private:
    uint32_t code_;
};
