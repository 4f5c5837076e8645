// Crc: 32-bit cyclic redundancy check over byte ranges, fed in any number of chunks.
// MSB-first CRC-32, polynomial 0x04C11DB7, initial value 0, no final XOR (not zlib's
// CRC-32). The IO server's file checksum uses it.
#pragma once

#include <cstddef>
#include <cstdint>

class Crc {
public:
    Crc();

    /// Starts a new checksum at 0.
    void Begin();
    /// Feeds `numBytes` bytes; may be called any number of times between Begin and End.
    void Compute(const unsigned char* buf, size_t numBytes);
    /// Ends the computation; the result becomes valid.
    void End();
    /// The checksum.
    uint32_t GetResult() const { return checksum_; }

    bool IsRunning() const { return inBegin_; }
    bool IsResultValid() const { return resultValid_; }

    /// Entry i of the shared table.
    static uint32_t TableEntry(int i);

private:
    bool inBegin_;
    bool resultValid_;
    uint32_t checksum_;
};
