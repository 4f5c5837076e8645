#include "foundation/util/crc.h"

uint32_t Crc::table_[256];
bool Crc::tableBuilt_ = false;

Crc::Crc() : inBegin_(false), resultValid_(false), checksum_(0) {
    // Built without a lock: the first Crc is made on the main thread.
    if (!tableBuilt_) {
        BuildTable();
        tableBuilt_ = true;
    }
}

void Crc::BuildTable() {
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; bit++) {
            r = (r & 0x80000000u) ? ((r << 1) ^ Polynomial) : (r << 1);
        }
        table_[i] = r;
    }
}

void Crc::Begin() {
    inBegin_ = true;
    resultValid_ = false;
    checksum_ = 0;
}

void Crc::Compute(const unsigned char* buf, size_t numBytes) {
    uint32_t sum = checksum_;
    for (size_t i = 0; i < numBytes; i++) {
        sum = (sum << 8) ^ table_[(buf[i] ^ (sum >> 24)) & 0xFF];
    }
    checksum_ = sum;
}

void Crc::End() {
    inBegin_ = false;
    resultValid_ = true;
}
