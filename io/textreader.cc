#include "io/textreader.h"

#include <cstring>

#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(IO::TextReader, "TXTR", IO::StreamReader);

namespace IO {

namespace {
// Lines are read in chunks of this many bytes; the bytes read behind a line end are given
// back by seeking.
constexpr int32_t ChunkSize = 63;

// Appends the bytes of a chunk up to its first zero byte: text ends at a zero byte.
void AppendText(String& line, const char* bytes, int32_t count) {
    const void* zero = std::memchr(bytes, 0, size_t(count));
    if (zero) count = int32_t(static_cast<const char*>(zero) - bytes);
    if (count > 0) line.AppendRange(bytes, count);
}
}  // namespace

char TextReader::ReadChar() {
    char c = 0;
    if (stream_->Read(&c, 1) != 1) return 0;
    return c;
}

String TextReader::ReadLine() {
    String line;
    if (stream_->Eof()) return line;
    char* block = static_cast<char*>(Memory::Alloc(Memory::ScratchHeap, ChunkSize + 1));
    bool lineEnd = false;
    while (!lineEnd && !stream_->Eof()) {
        const Stream::Size bytesRead = stream_->Read(block, ChunkSize);
        // A stream that is not at its end but gives nothing would loop forever.
        if (bytesRead <= 0) break;
        block[bytesRead] = 0;
        int32_t count = bytesRead;
        if (const void* nl = std::memchr(block, '\n', size_t(bytesRead))) {
            const int32_t index = int32_t(static_cast<const char*>(nl) - block);
            count = index;
            lineEnd = true;
            // Give back the bytes behind the "\n" so the next read starts right after it.
            if (index + 1 < bytesRead) stream_->Seek(index + 1 - bytesRead, Stream::Current);
        }
        AppendText(line, block, count);
    }
    Memory::Free(Memory::ScratchHeap, block);
    return line;
}

String TextReader::ReadAll() {
    String text;
    stream_->Seek(0, Stream::Begin);
    const Stream::Size size = stream_->GetSize();
    if (size <= 0) return text;
    char* block = static_cast<char*>(Memory::Alloc(Memory::ScratchHeap, size_t(size) + 1));
    const Stream::Size bytesRead = stream_->Read(block, size);
    AppendText(text, block, bytesRead > 0 ? bytesRead : 0);
    Memory::Free(Memory::ScratchHeap, block);
    return text;
}

Array<String> TextReader::ReadAllLines() {
    Array<String> lines;
    while (!stream_->Eof()) {
        const Stream::Position before = stream_->GetPosition();
        String line = ReadLine();
        // A stream whose reads stop short of its end would otherwise loop forever.
        if (stream_->GetPosition() == before) break;
        lines.Append(line);
    }
    return lines;
}

}  // namespace IO
