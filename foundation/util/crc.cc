#include "foundation/util/crc.h"

#include <array>

namespace {

constexpr uint32_t Polynomial = 0x04C11DB7;

constexpr std::array<uint32_t, 256> BuildTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; bit++) {
            r = (r & 0x80000000u) ? ((r << 1) ^ Polynomial) : (r << 1);
        }
        table[i] = r;
    }
    return table;
}

// Made by the compiler: complete before any thread runs, so first users on several
// threads at once all see the same, finished table.
constexpr std::array<uint32_t, 256> table = BuildTable();

}  // namespace

Crc::Crc() : inBegin_(false), resultValid_(false), checksum_(0) {}

uint32_t Crc::TableEntry(int i) { return table[size_t(i)]; }

void Crc::Begin() {
    inBegin_ = true;
    resultValid_ = false;
    checksum_ = 0;
}

void Crc::Compute(const unsigned char* buf, size_t numBytes) {
    uint32_t sum = checksum_;
    for (size_t i = 0; i < numBytes; i++) {
        sum = (sum << 8) ^ table[(buf[i] ^ (sum >> 24)) & 0xFF];
    }
    checksum_ = sum;
}

void Crc::End() {
    inBegin_ = false;
    resultValid_ = true;
}
