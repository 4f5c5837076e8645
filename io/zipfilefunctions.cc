#include "io/zipfilefunctions.h"

#include <cstdint>
#include <cstring>

#include "foundation/core/debug.h"
#include "io/filestream.h"

namespace {

/// What the zip library holds as its file handle: the engine file stream (one reference
/// held for the zip library) with a read buffer in front of it. The zip library reads
/// every header field with a read of its own; without the buffer each would be a system
/// call.
struct ZipFileHandle {
    static constexpr int64_t BufferSize = 16384;

    RefPtr<IO::FileStream> stream;
    int64_t size = 0;         // of the file, taken at open
    int64_t position = 0;     // logical read position seen by the zip library
    int64_t streamPos = 0;    // where the file stream actually is
    int64_t bufferStart = 0;  // file offset of buffer[0]
    int64_t bufferLength = 0;
    unsigned char buffer[BufferSize];

    /// Reads straight from the file stream at `at`; the count read.
    int64_t ReadDirect(int64_t at, void* dest, int64_t count) {
        if (streamPos != at) {
            stream->Seek(IO::Stream::Offset(at), IO::Stream::Begin);
        }
        const int32_t got = stream->Read(dest, IO::Stream::Size(count));
        streamPos = at + (got > 0 ? got : 0);
        return got > 0 ? got : 0;
    }

    uLong Read(void* dest, uLong count) {
        unsigned char* out = static_cast<unsigned char*>(dest);
        int64_t remaining = int64_t(count);
        int64_t done = 0;
        while (remaining > 0 && position < size) {
            if (position >= bufferStart && position < bufferStart + bufferLength) {
                const int64_t offset = position - bufferStart;
                int64_t n = bufferLength - offset;
                if (n > remaining) n = remaining;
                std::memcpy(out + done, buffer + offset, size_t(n));
                done += n;
                remaining -= n;
                position += n;
                continue;
            }
            if (remaining >= BufferSize) {
                // Entry data comes in large blocks: no point copying it twice.
                const int64_t got = ReadDirect(position, out + done, remaining);
                if (got <= 0) break;
                done += got;
                remaining -= got;
                position += got;
                continue;
            }
            bufferStart = position;
            bufferLength = ReadDirect(position, buffer, BufferSize);
            if (bufferLength <= 0) {
                bufferLength = 0;
                break;
            }
        }
        return uLong(done);
    }
};

ZipFileHandle* AsHandle(voidpf stream) { return static_cast<ZipFileHandle*>(stream); }

}  // namespace

voidpf vantris3_open_file_func(voidpf /*opaque*/, const char* filename, int /*mode*/) {
    if (!filename) {
        return nullptr;
    }
    // Created directly, not through the IO server: a zip file must never be redirected
    // into another archive.
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetAccessMode(IO::Stream::ReadAccess);
    // The name is a resolved file-system path: built into a "file" URI, not parsed, so a
    // ":" in a Linux folder name is not taken for the end of a scheme.
    IO::URI uri;
    uri.SetScheme("file");
    uri.SetLocalPath(filename);
    stream->SetURI(uri);
    if (!stream->Open()) {
        return nullptr;
    }
    ZipFileHandle* handle = new ZipFileHandle;
    handle->stream = stream;
    const IO::Stream::Size size = stream->GetSize();
    handle->size = size > 0 ? size : 0;
    handle->streamPos = stream->GetPosition();
    return handle;
}

uLong vantris3_read_file_func(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    if (!stream || !buf) {
        return 0;
    }
    return AsHandle(stream)->Read(buf, size);
}

uLong vantris3_write_file_func(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buf*/, uLong /*size*/) {
    Error("vantris3_write_file_func(): Writing to ZIP archives not supported!");
}

long vantris3_tell_file_func(voidpf /*opaque*/, voidpf stream) {
    if (!stream) {
        return -1;
    }
    return long(AsHandle(stream)->position);
}

long vantris3_seek_file_func(voidpf /*opaque*/, voidpf stream, uLong offset, int origin) {
    if (!stream) {
        return -1;
    }
    ZipFileHandle* handle = AsHandle(stream);
    int64_t target;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            target = int64_t(offset);
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            target = handle->position + int64_t(offset);
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            target = handle->size + int64_t(offset);
            break;
        default:
            return -1;
    }
    // Positions are 32-bit, as for every engine stream; like a file seek, the result is
    // kept within 0 .. size so a read there yields nothing rather than stale bytes.
    if (target < 0) target = 0;
    if (target > handle->size) target = handle->size;
    handle->position = target;
    return 0;
}

int vantris3_close_file_func(voidpf /*opaque*/, voidpf stream) {
    if (!stream) {
        return -1;
    }
    ZipFileHandle* handle = AsHandle(stream);
    handle->stream->Close();
    delete handle;  // drops the reference held for the zip library
    return 0;
}

int vantris3_testerror_file_func(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

void vantris3_fill_filefunc(zlib_filefunc_def* def) {
    def->zopen_file = vantris3_open_file_func;
    def->zread_file = vantris3_read_file_func;
    def->zwrite_file = vantris3_write_file_func;
    def->ztell_file = vantris3_tell_file_func;
    def->zseek_file = vantris3_seek_file_func;
    def->zclose_file = vantris3_close_file_func;
    def->zerror_file = vantris3_testerror_file_func;
    def->opaque = nullptr;
}
