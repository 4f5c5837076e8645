// IO::FileStream: a stream over a file on disk through Win360FSWrapper; the stream class
// of the "file" scheme. Mapping reads the whole file into a Scratch Heap buffer (there is
// no operating-system mapping).
#pragma once

#include "io/stream.h"
#include "io/win360fswrapper.h"

namespace IO {

class FileStream : public Stream {
    VANTRIS_DECLARE_CLASS(FileStream)

    FileStream();
    /// Closes the file when the stream is still open.
    ~FileStream() override;

    bool CanRead() const override;
    bool CanWrite() const override;
    bool CanSeek() const override;
    bool CanBeMapped() const override;
    Size GetSize() const override;
    /// Opened for reading: the size the file had when it was opened, without asking the
    /// system again; for a reader that reads the whole file at once. Else GetSize.
    Size GetSizeAtOpen() const;
    Position GetPosition() const override;
    /// Opens the URI's host-and-local path with the access mode and pattern; false (stream
    /// left closed) when the file system refuses.
    bool Open() override;
    /// Unmaps first, then closes the file.
    void Close() override;
    /// False on a failed or short write; a count of 0 or less writes nothing.
    bool Write(const void* ptr, Size numBytes) override;
    Size Read(void* ptr, Size numBytes) override;
    void Seek(Offset offset, SeekOrigin origin) override;
    void Flush() override;
    bool Eof() const override;
    /// Reads the whole file into a new Scratch Heap buffer and returns it; the file
    /// position is at the end afterwards. The buffer lives until Unmap or Close.
    void* Map() override;
    void Unmap() override;

private:
    Win360FSWrapper::Handle handle_;
    void* mappedContent_;
    /// Opened and not read, written or moved since: the stream stands at the start and
    /// holds the size the open learned.
    bool untouched_ = false;
    /// Bytes in the mapped buffer, the stream's size while it is mapped.
    Size mappedSize_ = 0;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::FileStream);
