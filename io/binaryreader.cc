/*
 * Implements typed reads over a stream: every read goes through ReadBytes, which copies from the
 * buffer mapped in Open or calls the stream's Read, then zero-fills and warns on a short read.
 * ReadValues then reverses each element's bytes when the stream's order differs from the host's.
 * Strings and blobs read a length prefix and clamp it to BytesLeft before allocating. Open sets
 * the mapping state and Close clears it.
 */
#include "io/binaryreader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(IO::BinaryReader, "BINR", IO::StreamReader);

namespace IO {

namespace {
// Reverses the bytes of one element in place, e.g. width 4 turns 01 02 03 04 into 04 03 02 01.
void ReverseBytes(unsigned char* bytes, int32_t width) {
    std::reverse(bytes, bytes + width);
}
}  // namespace

// Uses C++20 std::endian; any host that is not big-endian counts as little-endian.
BinaryReader::ByteOrder BinaryReader::HostByteOrder() {
    return std::endian::native == std::endian::big ? BigEndian : LittleEndian;
}

// Both orders start as the host's, so nothing is reversed unless SetStreamByteOrder changes the
// stream's.
BinaryReader::BinaryReader()
    : enableMapping_(false),
      isMapped_(false),
      streamByteOrder_(HostByteOrder()),
      hostByteOrder_(HostByteOrder()),
      mapCursor_(nullptr),
      mapEnd_(nullptr) {}

BinaryReader::~BinaryReader() {
    if (IsOpen()) Close();
}

bool BinaryReader::Open() {
    if (!StreamReader::Open()) return false;
    // Maps only when mapping was enabled before Open and the stream reports that it can be mapped.
    if (enableMapping_ && stream_->CanBeMapped()) {
        isMapped_ = true;
        mapCursor_ = static_cast<const unsigned char*>(stream_->Map());
        const Stream::Size size = stream_->GetSize();
        // A null Map result leaves both pointers null, so BytesLeft is 0 and every read returns 0
        // bytes, zero-filled.
        mapEnd_ = mapCursor_ ? mapCursor_ + (size > 0 ? size : 0) : nullptr;
    } else {
        isMapped_ = false;
        mapCursor_ = nullptr;
        mapEnd_ = nullptr;
    }
    return true;
}

void BinaryReader::Close() {
    // Clearing the pointers sends BytesLeft and ReadBytes back to the stream path instead of the
    // old buffer.
    StreamReader::Close();
    isMapped_ = false;
    mapCursor_ = nullptr;
    mapEnd_ = nullptr;
}

int64_t BinaryReader::BytesLeft() const {
    if (isMapped_) return mapEnd_ - mapCursor_;
    // A position past the end would give a negative count, so it is clamped to 0.
    const int64_t left = int64_t(stream_->GetSize()) - stream_->GetPosition();
    return left > 0 ? left : 0;
}

void BinaryReader::WarnShort(const char* what, int64_t wanted, int64_t got) const {
    Warning("IO::BinaryReader::%s(): '%s' ends early: %lld of %lld bytes read!\n", what,
            stream_->GetURI().AsString().AsCharPtr(), (long long)got, (long long)wanted);
}

int32_t BinaryReader::ReadBytes(void* buffer, int32_t numBytes) {
    if (numBytes <= 0) return 0;
    int32_t got;
    if (isMapped_) {
        // Never past the mapping, whatever the file's own data claims.
        got = int32_t(std::min<int64_t>(numBytes, mapEnd_ - mapCursor_));
        if (got > 0) {
            std::memcpy(buffer, mapCursor_, size_t(got));
            mapCursor_ += got;
        }
    } else {
        got = stream_->Read(buffer, numBytes);
        // A negative result counts as nothing read, which keeps the zero-fill below inside the
        // buffer.
        if (got < 0) got = 0;
    }
    // E.g. 8 wanted with 3 left: 3 copied, 5 zeroed, a warning of 3 of 8, and 3 returned.
    if (got < numBytes) {
        std::memset(static_cast<unsigned char*>(buffer) + got, 0, size_t(numBytes - got));
        WarnShort("Read", numBytes, got);
    }
    return got;
}

void BinaryReader::ReadValues(void* buffer, int32_t width, int32_t count) {
    ReadBytes(buffer, width * count);
    // Single bytes have no order, so width 1 is never reversed; zero-filled bytes stay zero after
    // reversal.
    if (streamByteOrder_ != hostByteOrder_ && width > 1) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        // Element i starts at i * width; ReadFloat2 reverses bytes 0-3, then bytes 4-7.
        for (int32_t i = 0; i < count; i++) ReverseBytes(bytes + i * width, width);
    }
}

template <typename T>
T BinaryReader::ReadValue() {
    T value;
    ReadValues(&value, int32_t(sizeof(T)), 1);
    return value;
}

int8_t BinaryReader::ReadChar() { return ReadValue<int8_t>(); }

uint8_t BinaryReader::ReadUChar() { return ReadValue<uint8_t>(); }

int16_t BinaryReader::ReadShort() { return ReadValue<int16_t>(); }

uint16_t BinaryReader::ReadUShort() { return ReadValue<uint16_t>(); }

int32_t BinaryReader::ReadInt() { return ReadValue<int32_t>(); }

uint32_t BinaryReader::ReadUInt() { return ReadValue<uint32_t>(); }

float BinaryReader::ReadFloat() { return ReadValue<float>(); }

float BinaryReader::ReadFloatFromUnsignedNormalizedUShort2() {
    // E.g. 65535 gives 1.0 and 32768 gives about 0.50001.
    return float(ReadUShort() / 65535.0);
}

double BinaryReader::ReadDouble() { return ReadValue<double>(); }

// Any nonzero byte reads as true.
bool BinaryReader::ReadBool() { return ReadUChar() != 0; }

String BinaryReader::ReadString() {
    String result;
    // The prefix goes through ReadUShort, so it is converted by the stream byte order like any
    // value.
    const uint16_t length = ReadUShort();
    if (length == 0) return result;
    // A length beyond the end is cut to what is there, before anything is allocated.
    const int32_t available = int32_t(std::min<int64_t>(length, BytesLeft()));
    if (available < length) WarnShort("ReadString", length, available);
    if (available <= 0) return result;
    char* text = static_cast<char*>(Memory::Alloc(Memory::ScratchHeap, size_t(available) + 1));
    const int32_t got = ReadBytes(text, available);
    // The scratch buffer has one extra byte for this terminator; strlen then stops at the first
    // zero byte in the data.
    text[got] = 0;
    result.Set(text, int32_t(std::strlen(text)));
    Memory::Free(Memory::ScratchHeap, text);
    return result;
}

Blob BinaryReader::ReadBlob() {
    Blob blob;
    // The 32-bit size is converted by the stream byte order, like ReadUInt.
    const uint32_t size = ReadUInt();
    if (size == 0) return blob;
    // A corrupt size must not allocate gigabytes: take only what the stream still holds.
    const int32_t available = int32_t(std::min<int64_t>(size, BytesLeft()));
    if (int64_t(available) < int64_t(size)) WarnShort("ReadBlob", size, available);
    if (available <= 0) return blob;
    blob.Alloc(available);
    const int32_t got = ReadBytes(blob.GetPtr(), available);
    // When the copy comes up short, only the bytes read are kept; 0 bytes read gives an empty
    // blob.
    if (got < available) {
        Blob shorter;
        if (got > 0) shorter.Set(blob.GetPtr(), got);
        return shorter;
    }
    return blob;
}

Guid BinaryReader::ReadGuid() {
    // The Guid is stored as a size-prefixed blob, not as bare bytes.
    const Blob blob = ReadBlob();
    if (blob.Size() < Guid::BinarySize) {
        Warning("IO::BinaryReader::ReadGuid(): '%s' holds a Guid of %d bytes, not %d!\n",
                stream_->GetURI().AsString().AsCharPtr(), blob.Size(), Guid::BinarySize);
        return Guid();
    }
    return Guid(static_cast<const unsigned char*>(blob.GetPtr()), size_t(blob.Size()));
}

float2 BinaryReader::ReadFloat2() {
    float v[2];
    ReadValues(v, 4, 2);
    return float2(v[0], v[1]);
}

float4 BinaryReader::ReadFloat4() {
    float v[4];
    ReadValues(v, 4, 4);
    return float4(v[0], v[1], v[2], v[3]);
}

float4 BinaryReader::ReadPoint() {
    float v[3];
    ReadValues(v, 4, 3);
    // w = 1 for a point; ReadVector uses w = 0.
    return float4(v[0], v[1], v[2], 1.0f);
}

float4 BinaryReader::ReadVector() {
    float v[3];
    ReadValues(v, 4, 3);
    return float4(v[0], v[1], v[2], 0.0f);
}

matrix44 BinaryReader::ReadMatrix44() {
    float v[16];
    ReadValues(v, 4, 16);
    // Each run of four consecutive floats becomes one float4, taken in order.
    return matrix44(float4(v[0], v[1], v[2], v[3]), float4(v[4], v[5], v[6], v[7]),
                    float4(v[8], v[9], v[10], v[11]), float4(v[12], v[13], v[14], v[15]));
}

int32_t BinaryReader::ReadRawData(void* buffer, int32_t numBytes) {
    // Copies the bytes without any byte-order conversion.
    return ReadBytes(buffer, numBytes);
}

}  // namespace IO
