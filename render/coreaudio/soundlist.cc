/*
 * Keeps the per-track decoded-size list. Read parses "name size" lines into a sorted map keyed by
 * name plus ".ogg". Measure decodes a whole track with OggFile to count its PCM bytes. Write
 * measures each track and writes the sizes back in name order through a text writer.
 */
#include "render/coreaudio/soundlist.h"

#include <algorithm>
#include <vector>

#include "foundation/core/debug.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "io/textreader.h"
#include "io/textwriter.h"
#include "render/coreaudio/oggfile.h"

namespace Audio {

void SoundList::Read(const IO::URI& uri, SortedMap<String, int32_t>& list) {
    RefPtr<IO::TextReader> reader = IO::TextReader::Create();
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(uri);
    if (stream) reader->SetStream(stream);
    // A null stream is never handed to the reader; both failures share one message and leave the
    // list as it was.
    if (!stream || !reader->Open()) {
        Print("Can't open: %s\n", uri.AsString().AsCharPtr());
        return;
    }
    while (!reader->Eof()) {
        const IO::Stream::Position before = stream->GetPosition();
        const String line = reader->ReadLine();
        // A stream whose reads stop short of its end would otherwise loop forever.
        if (stream->GetPosition() == before) break;
        // Example: "theme 123456" gives key "theme.ogg" with 123456. "theme 12a" fails the
        // character test and a three-token line fails the count; both are skipped.
        Array<String> tokens = line.Tokenize(" ", ' ');
        if (tokens.Size() != 2) continue;
        String key = tokens[0];
        key.Append(".ogg");
        // The duplicate test runs before the number test, so the earliest entry for a name is
        // kept.
        if (list.Contains(key)) continue;
        if (!tokens[1].ContainsOnly(" \t-+0123456789")) continue;
        list.Add(key, tokens[1].AsInt());
    }
    reader->Close();
}

int32_t SoundList::Measure(const String& path) {
    const String resolved = IO::AssignRegistry::Instance()->ResolveAssignsInString(path);
    RefPtr<OggFile> file = OggFile::Create();
    if (!file->Open(resolved)) {
        file->Close();
        return -1;
    }
    // The whole track is decoded: the reader's estimate (15 times the file size) can be
    // smaller than the track, and a size cut at the estimate would truncate it.
    std::vector<uint8_t> scratch(size_t(OggFile::kChunkSize) * 16);
    int32_t decoded = 0;
    // Example with the 65536-byte scratch: a track decoding to 150000 bytes reads 65536, 65536,
    // then a read that hits the end with 18928 bytes. EndReached makes the loop add
    // GetLastReadBytes for that final read, giving 150000; the silence buffer after the end is
    // never counted.
    while (true) {
        const int32_t read = file->Read(scratch.data(), int32_t(scratch.size()));
        if (file->EndReached()) {
            decoded += file->GetLastReadBytes();
            break;
        }
        if (read <= 0) break;
        decoded += read;
    }
    file->Close();
    return decoded;
}

bool SoundList::Write(const IO::URI& uri, const Array<Track>& tracks) {
    SortedMap<String, int32_t> sizes;
    for (int32_t i = 0; i < tracks.Size(); i++) {
        const int32_t size = Measure(tracks[i].path);
        if (size < 0) {
            Print("Can't open: %s\n", tracks[i].path.AsCharPtr());
            continue;
        }
        sizes.Add(tracks[i].name, size);
    }
    // When no track opened, true is returned without creating the file.
    if (sizes.Size() == 0) return true;
    RefPtr<IO::TextWriter> writer = IO::TextWriter::Create();
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(uri);
    if (!stream) return false;
    writer->SetStream(stream);
    if (!writer->Open()) return false;
    bool ok = true;
    // SortedMap iteration by index yields the lines in name order.
    for (int32_t i = 0; i < sizes.Size(); i++) {
        String line = sizes.KeyAtIndex(i);
        line.Append(" ");
        line.AppendInt(sizes.ValueAtIndex(i));
        // A failed line makes the result false, but the remaining lines are still written.
        ok = writer->WriteLine(line) && ok;
    }
    writer->Close();
    return ok;
}

}  // namespace Audio
