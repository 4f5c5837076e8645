// Reading every entry of a mounted zip archive through IO::ZipFileStream, against minizip
// called directly (its own stdio file functions) on the same file. The archive (2,000
// deflated files, about 50 MB uncompressed) is generated once into a temporary folder.
#include <benchmark/benchmark.h>

#include <unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "io/archivefilesystem.h"
#include "io/zipfilestream.h"
#include "tests/support/tempdir.h"

namespace {

// Builds one zip archive of generated text files and times reading every entry two ways: through
// the engine's ArchiveFileSystem and ZipFileStream, and through minizip's unz calls on the same
// .zip file. Fixture writes the files, packs them with the external zip command and mounts the
// archive. It lives in a function-local static, so it is built once on first use and torn down at
// exit. Both benchmarks report throughput in uncompressed bytes.
constexpr int FileCount = 2000;
constexpr size_t FileSize = 25 * 1024;  // 2,000 x 25 KB = about 50 MB

struct Fixture {
    std::filesystem::path folder;
    std::string archiveBase;  // <folder>/export_win32
    std::vector<std::string> entryNames;
    std::vector<IO::URI> zipUris;
    RefPtr<IO::ArchiveFileSystem> fs;
    int64_t totalBytes = 0;

    Fixture() {
        folder = TestSupport::RunTempFolder();
        archiveBase = (folder / "export_win32").string();
        // Text of random words: deflates about 3:1, like the game's XML and scripts.
        static const char* words[] = {"hidden", "object", "scene", "lamp", "door", "key", "<item id=\"",
                                      "\"/>\n", "inventory", "hint", "0.500000", "texture", "level"};
        // The fixed seed makes every run write the same bytes, so the compression ratio and
        // timings can be compared between runs.
        std::mt19937 rng(42);
        for (int i = 0; i < FileCount; i++) {
            // i % 20 spreads the files over 20 folders, d0 to d19, with 100 files each.
            const std::string name = "export_win32/data/d" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".xml";
            const std::filesystem::path path = folder / "src" / name;
            std::filesystem::create_directories(path.parent_path());
            std::string text;
            // Each step appends a word, one random letter and a space. The loop overshoots, and
            // the resize cuts each file to exactly FileSize, so totalBytes = 2,000 × 25,600 =
            // 51,200,000.
            while (text.size() < FileSize) {
                text += words[rng() % (sizeof(words) / sizeof(words[0]))];
                text += char('a' + rng() % 26);
                text += ' ';
            }
            text.resize(FileSize);
            std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
            entryNames.push_back(name);
            totalBytes += int64_t(text.size());
        }
        // This needs the zip command on the PATH. Running it from src makes every stored path
        // start with export_win32/. Nothing can be measured without the archive, so a failure
        // aborts the run.
        const std::string command = "cd '" + (folder / "src").string() + "' && zip -q -r '" + archiveBase +
                                    ".zip' export_win32";
        if (std::system(command.c_str()) != 0) std::abort();
        // The loose files are removed so that only the archive remains to be read.
        std::filesystem::remove_all(folder / "src");

        fs = IO::ArchiveFileSystem::Create();
        fs->Setup();
        // The archive is mounted by its base path, without the .zip suffix.
        RefPtr<IO::Archive> archive = fs->Mount(IO::URI(archiveBase.c_str()));
        if (!archive.IsValid()) std::abort();
        for (const std::string& name : entryNames) {
            // folder/name lies under archiveBase because each name begins with export_win32/, and
            // ConvertToZipURI turns that path into the entry's URI inside the mounted archive.
            zipUris.push_back(archive->ConvertToZipURI(IO::URI((folder / name).string().c_str())));
        }
    }
    ~Fixture() {
        fs->Shutdown();
        std::filesystem::remove_all(folder);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Setup stays outside the loop. Each iteration creates, opens, maps, unmaps and closes 2,000
// streams in turn.
void BM_ZipFileStreamReadAll(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        for (const IO::URI& uri : f.zipUris) {
            RefPtr<IO::ZipFileStream> stream = IO::ZipFileStream::Create();
            stream->SetURI(uri);
            if (!stream->Open()) state.SkipWithError("open failed");
            benchmark::DoNotOptimize(stream->Map());
            stream->Unmap();
            stream->Close();
        }
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}
BENCHMARK(BM_ZipFileStreamReadAll)->Unit(benchmark::kMillisecond);

void BM_MinizipDirectReadAll(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string zipName = f.archiveBase + ".zip";
    // minizip opens the file through its own stdio file functions and does not use the engine's
    // file system.
    unzFile zip = unzOpen(zipName.c_str());
    // Positions recorded once, as the engine's table of contents does at mount time.
    std::vector<std::pair<unz_file_pos, uLong>> entries;
    // Walks the central directory once, outside the timed loop, so the loop only seeks to recorded
    // positions.
    for (int s = unzGoToFirstFile(zip); s == UNZ_OK; s = unzGoToNextFile(zip)) {
        unz_file_info info;
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        unz_file_pos pos;
        unzGetFilePos(zip, &pos);
        // Entries with no bytes, such as the directory entries zip -r adds, are left out, so every
        // allocation and read below has a size above 0.
        if (info.uncompressed_size > 0) entries.push_back({pos, info.uncompressed_size});
    }
    for (auto _ : state) {
        for (auto& entry : entries) {
            unzGoToFilePos(zip, &entry.first);
            unzOpenCurrentFile(zip);
            // A buffer sized to the entry's uncompressed size is allocated and freed for each
            // entry, so allocation is timed along with the read.
            void* buffer = std::malloc(entry.second);
            if (unzReadCurrentFile(zip, buffer, unsigned(entry.second)) != int(entry.second)) {
                state.SkipWithError("read failed");
            }
            // After a whole entry has been read, unzCloseCurrentFile checks its CRC. A result
            // other than UNZ_OK is reported as a checksum error.
            if (unzCloseCurrentFile(zip) != UNZ_OK) state.SkipWithError("checksum");
            benchmark::DoNotOptimize(buffer);
            std::free(buffer);
        }
    }
    unzClose(zip);
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}
BENCHMARK(BM_MinizipDirectReadAll)->Unit(benchmark::kMillisecond);

}  // namespace
