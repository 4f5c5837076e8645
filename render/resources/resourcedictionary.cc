/*
 * Reads a dictionary file into a sorted map from names to 32-bit values. Load maps the whole
 * stream, checks the 12-byte header (magic, version, entry count) and checks that the file has
 * room for every 128-byte entry. It then copies each entry's value and zero-ended name into the
 * map between the bulk-insert calls. Each check that fails is reported through Error.
 */
#include "render/resources/resourcedictionary.h"

#include <cstring>

#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "io/stream.h"

VANTRIS_IMPLEMENT_CLASS(Resources::ResourceDictionary, "RDIC", Core::RefCounted)

namespace Resources {

namespace {
// Little-endian: bytes 01 00 00 00 give 1.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
constexpr size_t kEntrySize = 128;
constexpr size_t kNameSize = 124;
}  // namespace

bool ResourceDictionary::Load() {
    const String location = uri_.AsString();
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(uri_);
    stream->SetAccessMode(IO::Stream::ReadAccess);
    if (!stream->Open()) Error("ResourceDictionary: failed to load dictionary file '%s'!", location.AsCharPtr());
    const size_t size = size_t(stream->GetSize());
    const auto* data = static_cast<const uint8_t*>(size > 0 ? stream->Map() : nullptr);
    // The header is three 32-bit words, so this size check comes before any of them is read.
    if (size < 12) Error("ResourceDictionary: '%s' is not a resource dictionary file!", location.AsCharPtr());
    if (ReadU32(data) != 0x52444943) Error("ResourceDictionary: '%s' is not a resource dictionary file!", location.AsCharPtr());
    if (ReadU32(data + 4) != 1) Error("ResourceDictionary: '%s' has unsupported version!", location.AsCharPtr());
    const uint32_t count = ReadU32(data + 8);
    // A file shorter than its entry count says is refused before anything is read.
    if ((size - 12) / kEntrySize < count) Error("ResourceDictionary: '%s' is truncated!", location.AsCharPtr());
    entries_.BeginBulkInsert();
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* entry = data + 12 + size_t(i) * kEntrySize;
        // The name follows the entry's 4-byte value; searching at most 124 bytes keeps the search
        // inside the entry.
        const char* name = reinterpret_cast<const char*>(entry + 4);
        const void* end = std::memchr(name, 0, kNameSize);
        if (!end) Error("ResourceDictionary: '%s' has an entry name without end!", location.AsCharPtr());
        String key;
        // The key's length excludes the ending zero byte.
        key.Set(name, int32_t(static_cast<const char*>(end) - name));
        entries_.Add(key, ReadU32(entry));
    }
    entries_.EndBulkInsert();
    stream->Unmap();
    stream->Close();
    return true;
}

}  // namespace Resources
