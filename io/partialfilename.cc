#include "io/partialfilename.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace IO {

namespace {

const std::string kPartialMark = ".vantris-partial-";

// Makes the temporary names of concurrent writes distinct within the process.
std::atomic<uint32_t> partialWriteCounter{0};

/// The value of 1 to 10 decimal digits; false for any other text.
bool ParseDecimal(const std::string& text, unsigned long& value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

std::string PartialFileName(const std::string& name, long pid, unsigned long counter) {
    return "." + name + kPartialMark + std::to_string(pid) + "-" + std::to_string(counter);
}

String PartialPathFor(const String& path) {
    const std::string text(path.AsCharPtr());
    const size_t nameStart = text.rfind('/') + 1;  // 0 for a bare name
    const std::string partial =
        text.substr(0, nameStart) + PartialFileName(text.substr(nameStart), long(getpid()), partialWriteCounter++);
    return String(partial.c_str());
}

bool ParsePartialFileName(const std::string& fileName, PartialFileOrigin& origin) {
    const size_t mark = fileName.rfind(kPartialMark);
    if (fileName.empty() || fileName[0] != '.' || mark == std::string::npos || mark < 2) return false;
    const std::string numbers = fileName.substr(mark + kPartialMark.size());
    const size_t dash = numbers.find('-');
    unsigned long pid = 0;
    unsigned long counter = 0;
    if (dash == std::string::npos || !ParseDecimal(numbers.substr(0, dash), pid) ||
        !ParseDecimal(numbers.substr(dash + 1), counter) || pid == 0 || pid > INT_MAX || counter > UINT32_MAX) {
        return false;
    }
    // Exactly the maker's text: no leading zeros, nothing before or after.
    const std::string target = fileName.substr(1, mark - 1);
    if (PartialFileName(target, long(pid), counter) != fileName) return false;
    origin = {target, long(pid)};
    return true;
}

}  // namespace IO
