// IO::ZipFileStream: the read-only stream class of the "zip" scheme. Open decompresses
// the whole entry named by the URI's "file=" query from the mounted archive into a Stream
// Data Heap buffer; afterwards reads are copies and seeks are free, and the stream does
// not depend on the archive any more. An optional "pwd=" query pair opens an encrypted
// entry; it is never printed (see MaskedURIText).
#pragma once

#include <cstdint>

#include "io/stream.h"

namespace IO {

class ZipFileStream : public Stream {
    VANTRIS_DECLARE_CLASS(ZipFileStream)

    ZipFileStream();
    /// Closes the stream when it is still open.
    ~ZipFileStream() override;

    bool CanRead() const override;
    bool CanWrite() const override;
    bool CanSeek() const override;
    bool CanBeMapped() const override;
    Size GetSize() const override;
    Position GetPosition() const override;
    /// Read access only. Finds the mounted archive and the entry and decompresses it
    /// whole; false (stream closed) when any step fails.
    bool Open() override;
    /// Frees the buffer.
    void Close() override;
    /// Copies up to `numBytes` from the position; the count copied, 0 at the end.
    Size Read(void* ptr, Size numBytes) override;
    /// The position clamped to 0 .. size.
    void Seek(Offset offset, SeekOrigin origin) override;
    bool Eof() const override;
    /// The whole decompressed entry (valid until Close).
    void* Map() override;
    void Unmap() override;

    /// The URI's text with the value of any "pwd" query pair replaced by "***", for
    /// messages: a password is never printed.
    static String MaskedURIText(const URI& uri);

private:
    Size size_;
    Position position_;
    unsigned char* buffer_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::ZipFileStream);
