// IO::Stream: the engine's one byte-stream interface. Readers, writers, loaders and the IO
// thread work on a stream without knowing where its bytes live; the IO server creates the
// subclass for a URI's scheme (file, zip), memory streams are created directly.
// Calling order: set URI and access mode, Open, reads/writes/seeks (at most one Map/Unmap
// pair at a time), Close.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "io/mediatype.h"
#include "io/uri.h"

namespace IO {

class Stream : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Stream)

    enum AccessMode : int32_t {
        ReadAccess = 0,
        WriteAccess = 1,
        AppendAccess = 2,
        ReadWriteAccess = 3,
    };
    /// Passed to the operating system as a random-access or sequential-scan hint.
    enum AccessPattern : int32_t {
        Random = 0,
        Sequential = 1,
    };
    enum SeekOrigin : int32_t {
        Begin = 0,
        Current = 1,
        End = 2,
    };
    // Sizes, positions and byte counts are 32-bit throughout (files of 2 GB and more are
    // outside what a stream handles).
    using Size = int32_t;
    using Position = int32_t;
    using Offset = int32_t;

    Stream();
    /// Does not close: subclasses close in their own destructors.
    ~Stream() override;

    // Setters are meant for a closed stream; they take effect at the next Open.
    void SetURI(const URI& uri) { uri_ = uri; }
    const URI& GetURI() const { return uri_; }
    void SetAccessMode(AccessMode mode) { accessMode_ = mode; }
    AccessMode GetAccessMode() const { return accessMode_; }
    void SetAccessPattern(AccessPattern pattern) { accessPattern_ = pattern; }
    AccessPattern GetAccessPattern() const { return accessPattern_; }
    void SetMediaType(const MediaType& type) { mediaType_ = type; }
    const MediaType& GetMediaType() const { return mediaType_; }
    bool IsOpen() const { return isOpen_; }
    bool IsMapped() const { return isMapped_; }

    virtual bool CanRead() const;
    virtual bool CanWrite() const;
    virtual bool CanSeek() const;
    virtual bool CanBeMapped() const;
    virtual void SetSize(Size size);
    virtual Size GetSize() const;
    virtual Position GetPosition() const;
    /// Sets the open flag; subclasses call it first from their own Open.
    virtual bool Open();
    /// Clears the open flag; subclasses call it last from their own Close.
    virtual void Close();
    /// Writes `numBytes` bytes. True when every byte was written (a count of 0 or less
    /// writes nothing and succeeds); false on a failed or short write, so callers such as
    /// the IO thread can report it. The base stream cannot write: false.
    virtual bool Write(const void* ptr, Size numBytes);
    /// Reads up to `numBytes` bytes; returns the number read (0 at the end, never
    /// negative). A failed read returns fewer bytes than asked.
    virtual Size Read(void* ptr, Size numBytes);
    virtual void Seek(Offset offset, SeekOrigin origin);
    virtual void Flush();
    virtual bool Eof() const;
    /// Sets the mapped flag and returns the whole content (the base has none: null).
    virtual void* Map();
    /// Clears the mapped flag.
    virtual void Unmap();

private:
    URI uri_;
    AccessMode accessMode_;
    AccessPattern accessPattern_;
    bool isOpen_;
    bool isMapped_;
    MediaType mediaType_;
};

}  // namespace IO
VANTRIS_REGISTER_CLASS(IO::Stream);
