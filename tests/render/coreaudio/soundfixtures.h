// Shared pieces of the sound tests: Ogg Vorbis files made by sox and oggenc, and the
// assigns "music:", "sound:", "ambient:" and "export:" pointing into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/assignregistry.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/consolelog.h"
#include "tests/support/files.h"

namespace SoundTest {

/// Synthesises `seconds` of sound with sox (the synth arguments) and encodes it to Ogg
/// Vorbis at `path`; true when both tools succeeded.
inline bool MakeOgg(const std::string& path, double seconds, int channels, int rate, const std::string& synth,
                    int serial = 7) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string wav = path + ".wav";
    const std::string command = "sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                                " -b 16 '" + wav + "' synth " + std::to_string(seconds) + " " + synth +
                                " && oggenc -Q -q 3 --serial " + std::to_string(serial) + " -o '" + path + "' '" + wav + "' && rm -f '" + wav + "'";
    return std::system(command.c_str()) == 0;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Points the sound assigns and "export:" into `root` (an IO server must exist).
inline void SetSoundAssigns(const std::filesystem::path& root) {
    IO::AssignRegistry* assigns = IO::AssignRegistry::Instance();
    const std::string base = "file:///" + root.string();
    assigns->SetAssign(IO::Assign("music", (base + "/music").c_str()));
    assigns->SetAssign(IO::Assign("sound", (base + "/effects").c_str()));
    assigns->SetAssign(IO::Assign("ambient", (base + "/ambient").c_str()));
    assigns->SetAssign(IO::Assign("export", (base + "/export").c_str()));
}

}  // namespace SoundTest
