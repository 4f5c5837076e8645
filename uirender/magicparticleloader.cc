/*
 * Reads an effect file into the MagicParticle that owns this loader. It first checks the magic and
 * version words. It then reads one tag at a time: begin records are skipped, the end tag stops the
 * loop, and every other tag goes with the reader to the particle's ParseDataTag, which reads that
 * record's body.
 */
#include "uirender/magicparticleloader.h"

#include "foundation/core/debug.h"
#include "io/binaryreader.h"
#include "uirender/magicparticle.h"

VANTRIS_IMPLEMENT_CLASS(Magic::MagicParticleLoader, "MPLR", Resources::StreamResourceLoader)

namespace Magic {

namespace {
constexpr uint32_t Magic = 0x4D50544C;     // MPTL
constexpr uint32_t TagBegin = 0x3E4D5054;  // >MPT
constexpr uint32_t TagEnd = 0x3C4D5054;    // <MPT
}  // namespace

bool MagicParticleLoader::ReadMptFile(const RefPtr<IO::Stream>& stream) {
    RefPtr<IO::BinaryReader> reader = IO::BinaryReader::Create();
    reader->SetStream(stream);
    reader->SetMemoryMappingEnabled(false);
    // A stream that cannot be opened still counts as a successful setup, and the particle is left
    // without an emitter.
    if (!reader->Open()) return true;
    const String uri = stream->GetURI().AsString();
    const uint32_t magic = reader->ReadUInt();
    const uint32_t version = reader->ReadUInt();
    if (magic != Magic) Error("MagicParticleLoader: '%s' is not a mpt binary file!", uri.AsCharPtr());
    if (version != 1) Error("MagicParticleLoader: '%s' has wrong version!", uri.AsCharPtr());
    auto* particle = static_cast<MagicParticle*>(resource_.Get());
    while (!reader->Eof()) {
        // Fewer than 4 bytes left cannot hold a tag, so the file stops inside a record.
        if (int64_t(stream->GetSize()) - int64_t(stream->GetPosition()) < 4) {
            Warning("MagicParticleLoader: '%s' ends inside a record\n", uri.AsCharPtr());
            break;
        }
        const uint32_t tag = reader->ReadUInt();
        if (tag == TagEnd) break;
        if (tag == TagBegin) {
            // A begin record is a word and a string, and both are skipped.
            reader->ReadUInt();
            reader->ReadString();
            continue;
        }
        // The particle reports its own damaged record; reading stops there, but the setup still
        // answers true.
        if (!particle->ParseDataTag(tag, *reader, uri)) break;
    }
    reader->Close();
    return true;
}

}  // namespace Magic
