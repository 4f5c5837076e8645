#include "tests/support/tempdir.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace TestSupport {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent) {
    std::string pattern = (parent / "vantris-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

std::filesystem::path MemoryTempParent() {
    std::error_code error;
    const std::filesystem::path shm("/dev/shm");
    if (std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path DataDir() {
    const char* dir = std::getenv("VANTRIS_TEST_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("tests/data");
}

}  // namespace TestSupport
