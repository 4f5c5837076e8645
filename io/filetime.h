// IO::FileTime: a file time as two unsigned 32-bit halves, low then high, counting
// 100-nanosecond ticks since 1 January 1601 UTC. Directory listings sort by it.
#pragma once

#include <cstdint>
#include <ctime>

namespace IO {

class FileTime {
public:
    FileTime() : lowDateTime(0), highDateTime(0) {}
    FileTime(uint32_t low, uint32_t high) : lowDateTime(low), highDateTime(high) {}

    /// Ticks between 1601-01-01 and the Unix epoch.
    static constexpr uint64_t UnixEpochTicks = 116444736000000000ull;

    /// From seconds and nanoseconds since the Unix epoch; times before 1601 clamp to 0.
    static FileTime FromUnixTime(int64_t seconds, int64_t nanoseconds) {
        const int64_t ticks = seconds * 10000000 + nanoseconds / 100 + int64_t(UnixEpochTicks);
        return FromTicks(ticks < 0 ? 0 : uint64_t(ticks));
    }
    static FileTime FromTicks(uint64_t ticks) {
        return FileTime(uint32_t(ticks & 0xffffffffu), uint32_t(ticks >> 32));
    }
    uint64_t Ticks() const { return (uint64_t(highDateTime) << 32) | lowDateTime; }
    /// Seconds and nanoseconds since the Unix epoch (negative before 1970).
    timespec AsUnixTime() const {
        const int64_t rel = int64_t(Ticks()) - int64_t(UnixEpochTicks);
        int64_t sec = rel / 10000000;
        int64_t rem = rel % 10000000;
        if (rem < 0) {
            rem += 10000000;
            sec--;
        }
        timespec ts;
        ts.tv_sec = time_t(sec);
        ts.tv_nsec = long(rem * 100);
        return ts;
    }

    friend bool operator==(const FileTime& a, const FileTime& b) { return a.Ticks() == b.Ticks(); }
    friend bool operator!=(const FileTime& a, const FileTime& b) { return a.Ticks() != b.Ticks(); }
    friend bool operator<(const FileTime& a, const FileTime& b) { return a.Ticks() < b.Ticks(); }
    friend bool operator>(const FileTime& a, const FileTime& b) { return a.Ticks() > b.Ticks(); }

    uint32_t lowDateTime;
    uint32_t highDateTime;
};

}  // namespace IO
