// IO::MemoryStream: a growable stream whose contents live in one Stream Data Heap block.
// The IO thread reads whole files into one for asynchronous loads; the loader then parses
// it like any other stream. Contents survive closing and reopening.
#pragma once

#include "io/stream.h"

namespace IO {

class MemoryStream : public Stream {
    VANTRIS_DECLARE_CLASS(MemoryStream)

    MemoryStream();
    /// Closes when still open and frees the buffer.
    ~MemoryStream() override;

    bool CanRead() const override;
    bool CanWrite() const override;
    bool CanSeek() const override;
    bool CanBeMapped() const override;
    /// Grows the buffer to exactly `size` bytes when it is smaller (new bytes are not
    /// cleared); a position beyond the new size moves to it.
    void SetSize(Size size) override;
    Size GetSize() const override;
    Position GetPosition() const override;
    /// Position 0; size and contents stay whatever the access mode (no truncation).
    bool Open() override;
    /// Unmaps first; buffer, size and capacity stay.
    void Close() override;
    /// False only when the write would take the stream beyond the 32-bit size limit.
    bool Write(const void* ptr, Size numBytes) override;
    Size Read(void* ptr, Size numBytes) override;
    /// The position is clamped to 0 .. size.
    void Seek(Offset offset, SeekOrigin origin) override;
    bool Eof() const override;
    /// The buffer itself (null while nothing was ever stored).
    void* Map() override;
    void Unmap() override;

    /// The buffer without mapping.
    void* GetRawPointer() const { return buffer_; }
    /// Whether `numBytes` more bytes fit at the position without growing.
    bool HasRoom(Size numBytes) const;
    /// Grows for a write of `numBytes` bytes: at least half the capacity more, at least 16.
    void MakeRoom(Size numBytes);
    /// Replaces the buffer by one of `capacity` bytes keeping the first min(size, capacity)
    /// bytes; size and position shrink with it.
    void Realloc(Size capacity);

private:
    Size capacity_;
    Size size_;
    Position position_;
    unsigned char* buffer_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::MemoryStream);
