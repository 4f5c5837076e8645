// Files for the IO server and IO interface tests: write and read real files, make zip
// archives with the `zip` tool, and "file" URIs of absolute paths.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "io/uri.h"

namespace IoTestFiles {

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

/// Bytes without a short period, so a misplaced or repeated chunk shows.
inline std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; i++) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 16);
    }
    return bytes;
}

/// A text that deflates well.
inline std::string Text(int lines) {
    std::string text;
    for (int i = 0; i < lines; i++) text += "<row id=\"" + std::to_string(i) + "\">text</row>\n";
    return text;
}

/// Makes `zipPath` with `zip -r` from the entries (path inside the archive, bytes), written
/// first under `scratch`.
inline void MakeZip(const std::string& zipPath, const std::string& scratch,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string names;
    for (const auto& entry : entries) {
        WriteBytes(scratch + "/" + entry.first, entry.second);
        names += " \"" + entry.first + "\"";
    }
    std::filesystem::create_directories(std::filesystem::path(zipPath).parent_path());
    const std::string command = "cd \"" + scratch + "\" && zip -q -r \"" + zipPath + "\"" + names;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

/// "file:///" + an absolute Linux path: the local path keeps its leading "/".
inline IO::URI FileUri(const std::string& path) { return IO::URI(("file:///" + path).c_str()); }

}  // namespace IoTestFiles
