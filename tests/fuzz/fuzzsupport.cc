#include "tests/fuzz/fuzzsupport.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/console/console.h"
#include "foundation/console/consolehandler.h"
#include "foundation/core/debug.h"
#include "io/ioserver.h"

namespace FuzzSupport {

namespace {

FatalErrors fatalPolicy = FatalErrors::AreFaults;
String folder;

// Drops every report; a fatal error is refused input or a fault, as the target says.
class FuzzConsoleHandler : public IO::ConsoleHandler {
public:
    void Error(const String& text) override {
        if (fatalPolicy == FatalErrors::RefuseTheInput) throw RefusedInput();
        std::fprintf(stderr, "*** fatal error: %s\n", text.AsCharPtr());
        std::abort();
    }
};

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder.AsCharPtr(), ignored);
}

}  // namespace

void SetupOnce() {
    static bool done = false;
    if (done) return;
    done = true;

    SystemSetup();
    // The crash-dump handler would take the fatal signals from the fuzzer, which must
    // see them to keep the input that caused them.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(signal, SIG_DFL);

    static RefPtr<IO::Console> console = IO::Console::Create();
    console->AttachHandler(RefPtr<IO::ConsoleHandler>(new FuzzConsoleHandler));

    std::string pattern = (std::filesystem::temp_directory_path() / "vantris-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern.c_str();
    folder.Append("/");
    std::atexit(RemoveFolder);
    // The private folder is the game's home: a target's "export:ui/" layouts live there.
    std::filesystem::create_directories(pattern + "/export/ui");
    ::setenv("VANTRIS_HOME", pattern.c_str(), 1);
    static RefPtr<IO::IoServer> ioServer = IO::IoServer::Create();
}

void Setup(FatalErrors policy) {
    fatalPolicy = policy;
    SetupOnce();
}

const String& Folder() { return folder; }

String WriteLayout(const uint8_t* data, size_t size, const char* layoutName) {
    const String name = String("export/ui/") + layoutName;
    return WriteInput(data, size, name.AsCharPtr());
}

String WriteInput(const uint8_t* data, size_t size, const char* fileName) {
    String path = folder;
    path.Append(fileName);
    std::ofstream out(path.AsCharPtr(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

}  // namespace FuzzSupport

// Called by libFuzzer before it installs its signal handlers, so that the engine's set-up
// (which installs the crash-dump handler) comes first and the fuzzer's handlers win.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    FuzzSupport::SetupOnce();
    return 0;
}
