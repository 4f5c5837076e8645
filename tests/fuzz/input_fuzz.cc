// Fuzz target: the scripted-input file of "-input FILE", read as the program reads it and
// played for a few hundred frames. A script it cannot read is refused with a message
// naming the file and line.
#include <cstdint>
#include <string>

#include "platform/display/inputscript.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// Takes the events as the display device would; counts them.
class CountingSink : public Platform::WindowEventSink {
public:
    int64_t events = 0;
    void OnWindowEvent(const Platform::WindowEvent&) override { events++; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    const String path = FuzzSupport::WriteInput(data, size, "input.txt");
    Platform::InputScript script;
    std::string error;
    if (!script.Load(path.AsCharPtr(), error)) {
        if (error.find(path.AsCharPtr()) == std::string::npos) __builtin_trap();  // the message names the file
        return 0;
    }
    CountingSink sink;
    for (int32_t pump = 0; pump < 300 && !script.IsFinished(); pump++) script.Pump(sink);
    return 0;
}
