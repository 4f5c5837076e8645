// Zip archives for the archive tests, made at test time by the `zip` tool in a temporary
// folder: sources under <tmp>/src/export_win32/..., the archive at
// <tmp>/export_win32.zip (standing for the folder <tmp>/export_win32, which stays absent).
#pragma once

#include <gtest/gtest.h>

#include "tests/support/files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

namespace ZipFixture {

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

inline void RunShell(const std::string& command) {
    const int rc = std::system(command.c_str());
    ASSERT_EQ(rc, 0) << command;
}

/// A text that deflates well, `lines` lines long.
inline std::string TextOf(const std::string& word, int lines) {
    std::string text;
    for (int i = 0; i < lines; i++) {
        text += "<row id=\"" + std::to_string(i) + "\">" + word + "</row>\n";
    }
    return text;
}

/// 100 bytes 0..99: unique in the archive, so a test can find and damage them.
inline std::string HundredBytes() {
    std::string bytes;
    for (int i = 0; i < 100; i++) bytes.push_back(char(i));
    return bytes;
}

/// Builds <tmp>/export_win32.zip: deflated texts, a stored 100-byte file, an empty file,
/// names with spaces, folder entries, and a deep file whose folders have no entries.
inline void BuildStandardArchive(const TestSupport::TempDir& dir, const std::string& zipName = "export_win32.zip") {
    const std::string src = dir.File("src");
    WriteBytes(src + "/export_win32/texts/en.xml", TextOf("english", 400));
    WriteBytes(src + "/export_win32/texts/de.xml", TextOf("deutsch", 300));
    WriteBytes(src + "/export_win32/texts/readme.txt", "not xml\n");
    WriteBytes(src + "/export_win32/hundred.bin", HundredBytes());
    WriteBytes(src + "/export_win32/empty.txt", "");
    WriteBytes(src + "/export_win32/with space/a file.txt", "spaced out\n");
    WriteBytes(src + "/export_win32/deep/x/y/z.txt", "deep\n");
    const std::string zip = "\"" + dir.File(zipName) + "\"";
    const std::string cd = "cd \"" + src + "\" && ";
    RunShell(cd + "zip -q -r " + zip + " export_win32/texts export_win32/empty.txt 'export_win32/with space'");
    RunShell(cd + "zip -q -0 " + zip + " export_win32/hundred.bin");
    RunShell(cd + "zip -q -D " + zip + " export_win32/deep/x/y/z.txt");
}

inline std::string Source(const TestSupport::TempDir& dir, const std::string& pathInArchive) {
    return ReadBytes(dir.File("src") + "/" + pathInArchive);
}

/// Offsets of every occurrence of `needle` in `haystack`.
inline std::vector<size_t> FindAll(const std::string& haystack, const std::string& needle) {
    std::vector<size_t> at;
    for (size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) {
        at.push_back(pos);
    }
    return at;
}

inline void PutLE32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

/// Sets the declared uncompressed size of the named entry in both its central-directory
/// record and its local header.
inline void PatchUncompressedSize(std::string& zip, const std::string& name, uint32_t size) {
    for (size_t at : FindAll(zip, std::string("PK\x01\x02", 4))) {
        const uint16_t nameLength = uint16_t(uint8_t(zip[at + 28]) | (uint8_t(zip[at + 29]) << 8));
        if (zip.compare(at + 46, nameLength, name) == 0 && nameLength == name.size()) {
            PutLE32(zip, at + 24, size);
            const uint32_t local = uint32_t(uint8_t(zip[at + 42])) | uint32_t(uint8_t(zip[at + 43])) << 8 |
                                   uint32_t(uint8_t(zip[at + 44])) << 16 | uint32_t(uint8_t(zip[at + 45])) << 24;
            PutLE32(zip, local + 22, size);
            return;
        }
    }
    ADD_FAILURE() << "no central record for " << name;
}

}  // namespace ZipFixture
