// Fuzz target: a binary file (model, particle or font data) read through the binary
// reader. The input is the file; its first bytes also choose how it is opened and which
// values are read, over and over, past the end of the file. Reading past the end must
// give defaults and a warning, never read outside the data.
#include <cstdint>

#include "io/binaryreader.h"
#include "io/memorystream.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    if (size < 2) return 0;
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->SetAccessMode(IO::Stream::ReadWriteAccess);
    stream->Open();
    stream->Write(data, IO::Stream::Size(size));
    stream->Close();

    RefPtr<IO::BinaryReader> reader = IO::BinaryReader::Create();
    reader->SetStream(stream.Get());
    reader->SetMemoryMappingEnabled((data[0] & 1) != 0);
    reader->SetStreamByteOrder((data[0] & 2) != 0 ? IO::BinaryReader::BigEndian : IO::BinaryReader::LittleEndian);
    if (!reader->Open()) return 0;
    const size_t numOps = size < 33 ? size - 1 : 32;
    unsigned char scratch[64];
    const int steps = int(size < 1024 ? size : 1024) + 8;
    for (int step = 0; step < steps; step++) {
        switch (data[1 + size_t(step) % numOps] % 20) {
            case 0: reader->ReadChar(); break;
            case 1: reader->ReadUChar(); break;
            case 2: reader->ReadShort(); break;
            case 3: reader->ReadUShort(); break;
            case 4: reader->ReadInt(); break;
            case 5: reader->ReadUInt(); break;
            case 6: reader->ReadFloat(); break;
            case 7: reader->ReadFloatFromUnsignedNormalizedUShort2(); break;
            case 8: reader->ReadDouble(); break;
            case 9: reader->ReadBool(); break;
            case 10: reader->ReadString(); break;
            case 11: reader->ReadBlob(); break;
            case 12: reader->ReadGuid(); break;
            case 13: reader->ReadFloat2(); break;
            case 14: reader->ReadFloat4(); break;
            case 15: reader->ReadPoint(); break;
            case 16: reader->ReadVector(); break;
            case 17: reader->ReadMatrix44(); break;
            default: reader->ReadRawData(scratch, data[1] % 64); break;
        }
    }
    reader->Close();
    return 0;
}
