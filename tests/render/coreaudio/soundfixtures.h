// Shared pieces of the sound tests: Ogg Vorbis files made by sox and oggenc, a log of the
// console's print and warning output, and the assigns "music:", "sound:", "ambient:" and
// "export:" pointing into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "foundation/console/console.h"
#include "foundation/console/consolehandler.h"
#include "io/assignregistry.h"
#include "tests/support/consoleenvironment.h"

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

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Collects what is printed and warned while it is attached (from any thread).
class OutputLog : public IO::ConsoleHandler {
public:
    void Print(const String& text) override {
        std::lock_guard<std::mutex> guard(lock_);
        text_ += text.AsCharPtr();
    }
    void Warning(const String& text) override {
        std::lock_guard<std::mutex> guard(lock_);
        text_ += text.AsCharPtr();
    }
    std::string Text() {
        std::lock_guard<std::mutex> guard(lock_);
        return text_;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(lock_);
        text_.clear();
    }

private:
    std::mutex lock_;
    std::string text_;
};

struct ScopedOutputLog {
    ScopedOutputLog() : log(new OutputLog) { IO::Console::Instance()->AttachHandler(log.Get()); }
    ~ScopedOutputLog() { IO::Console::Instance()->RemoveHandler(log.Get()); }
    std::string Text() const { return log->Text(); }
    RefPtr<OutputLog> log;
};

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
