// IO::BinaryReader: typed reads (integers, floats, bools, length-prefixed strings and blobs,
// Guids, vectors and matrices) from a stream, through the stream's Read or, with mapping
// enabled on a mappable stream, straight from its mapped memory. Converts the byte order
// when the stream's differs from the host's. Reads never go past the end of the stream or
// mapping: a truncated file gives a short result (zero-filled value, shorter string or
// blob) and a warning naming the stream.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/blob.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "io/streamreader.h"

namespace IO {

class BinaryReader : public StreamReader {
    VANTRIS_DECLARE_CLASS(BinaryReader)

    enum ByteOrder : int32_t {
        LittleEndian = 0,
        BigEndian = 1,
    };

    BinaryReader();
    /// Closes when still open.
    ~BinaryReader() override;

    /// Opens the stream when needed; maps it when mapping is enabled and it can be mapped.
    bool Open() override;
    void Close() override;

    /// Set before Open.
    void SetMemoryMappingEnabled(bool enabled) { enableMapping_ = enabled; }
    bool IsMemoryMappingEnabled() const { return enableMapping_; }
    bool IsMapped() const { return isMapped_; }
    /// The byte order of the stream's data; the host's by default.
    void SetStreamByteOrder(ByteOrder order) { streamByteOrder_ = order; }
    ByteOrder GetStreamByteOrder() const { return streamByteOrder_; }
    static ByteOrder HostByteOrder();

    int8_t ReadChar();
    uint8_t ReadUChar();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    float ReadFloat();
    /// An unsigned 16-bit value divided by 65535: 0 to 1.
    float ReadFloatFromUnsignedNormalizedUShort2();
    double ReadDouble();
    bool ReadBool();
    /// Unsigned 16-bit length, then that many bytes; the text up to its first zero byte.
    String ReadString();
    /// Unsigned 32-bit size, then that many bytes.
    Blob ReadBlob();
    /// A blob whose first 16 bytes are the Guid's binary form; nil for a shorter blob.
    Guid ReadGuid();
    float2 ReadFloat2();
    float4 ReadFloat4();
    /// x, y, z; w = 1.
    float4 ReadPoint();
    /// x, y, z; w = 0.
    float4 ReadVector();
    /// Sixteen floats, row after row.
    matrix44 ReadMatrix44();
    /// Copies `numBytes` bytes unconverted; returns the number that the stream held (the
    /// rest of the buffer is zeroed).
    int32_t ReadRawData(void* buffer, int32_t numBytes);
    /// Bytes left between the read position and the end (of the mapping when mapped).
    int64_t BytesLeft() const;

private:
    /// Copies up to `numBytes` bytes; a short read zero-fills the rest, warns and returns
    /// the count that was there.
    int32_t ReadBytes(void* buffer, int32_t numBytes);
    /// Reads `count` values of `width` bytes each, reversing each when the orders differ.
    void ReadValues(void* buffer, int32_t width, int32_t count);
    /// One value of type T, converted like ReadValues.
    template <typename T>
    T ReadValue();
    void WarnShort(const char* what, int64_t wanted, int64_t got) const;

    bool enableMapping_;
    bool isMapped_;
    ByteOrder streamByteOrder_;
    ByteOrder hostByteOrder_;
    const unsigned char* mapCursor_;
    const unsigned char* mapEnd_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::BinaryReader);
