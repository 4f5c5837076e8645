// Fuzz target: a zip archive as a player's or author's copy of a game archive. Mounts it
// and reads every entry the table of contents lists. A damaged archive must be refused
// with a message, never end the game.
#include <cstdint>

#include "io/archive.h"
#include "io/zipdirentry.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

void ReadAll(const ZipDirEntry& dir) {
    const Array<ZipFileEntry>& files = dir.GetFileEntries();
    for (int32_t i = 0; i < files.Size(); i++) {
        const ZipFileEntry& file = files[i];
        if (!file.HasPlausibleSize()) continue;
        const uint32_t size = file.GetUncompressedSize();
        // The sizes an entry may claim are capped at mount; keep the fuzzer quick.
        if (size > (uint32_t(64) << 20)) continue;
        unsigned char* buffer = new unsigned char[size ? size : 1];
        file.Read(buffer, size, String());
        file.Read(buffer, size, String("password"));
        delete[] buffer;
    }
    const Array<ZipDirEntry>& dirs = dir.GetDirEntries();
    for (int32_t i = 0; i < dirs.Size(); i++) ReadAll(dirs[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    const String path = FuzzSupport::WriteInput(data, size, "archive.zip");
    RefPtr<IO::Archive> archive = IO::Archive::Create();
    String stem = FuzzSupport::Folder();
    stem.Append("archive");
    if (archive->Setup(IO::URI(stem))) {
        ReadAll(archive->GetRootDirEntry());
        archive->ListFiles("", "*");
        archive->Close();
    }
    return 0;
}
