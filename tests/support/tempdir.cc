#include "tests/support/tempdir.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace TestSupport {

namespace {

// A new folder `<parent>/<prefix>XXXXXX`.
std::filesystem::path MakeFolder(const std::filesystem::path& parent, const char* prefix) {
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + parent.string());
    return pattern;
}

// The folder that holds every temporary folder of one test program in `parent`, removed when
// the program that made it ends. A child that a test kills, or that ends by _exit or a death
// test's abort, leaves its folders there: no destructor of its runs. Its path goes to the
// environment under `variable`, so that the program's re-run children (death tests in the
// "threadsafe" style run the program again) put their folders in it too.
class ProgramFolder {
public:
    ProgramFolder(const std::filesystem::path& parent, const char* variable) : owner_(getpid()) {
        std::error_code error;
        const char* inherited = std::getenv(variable);
        if (inherited != nullptr && std::filesystem::is_directory(inherited, error)) {
            path_ = inherited;
            owner_ = -1;
            return;
        }
        path_ = MakeFolder(parent, "vantris-test-");
        // Others may pass through, as through the temporary folder itself: a test that runs
        // a step as another user opens its own folder to that user.
        std::filesystem::permissions(path_, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        setenv(variable, path_.c_str(), 1);
    }
    ~ProgramFolder() {
        // A forked child ends with the parent's copy of this: the folder is the parent's.
        if (getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    pid_t owner_;
};

}  // namespace

std::filesystem::path ProgramTempFolder() {
    static const ProgramFolder folder(std::filesystem::temp_directory_path(), "VANTRIS_TEST_TEMP_FOLDER");
    return folder.Path();
}

// Made at the start, before a test or benchmark can fork.
const std::filesystem::path kMadeAtStart = ProgramTempFolder();

std::filesystem::path RunTempFolder() { return MakeFolder(ProgramTempFolder(), ""); }

std::filesystem::path MemoryTempParent() {
    std::error_code error;
    const std::filesystem::path shm("/dev/shm");
    if (!std::filesystem::is_directory(shm, error) || access(shm.c_str(), W_OK) != 0) return ProgramTempFolder();
    static const ProgramFolder folder(shm, "VANTRIS_TEST_MEMORY_FOLDER");
    return folder.Path();
}

TempDir::TempDir() : TempDir(ProgramTempFolder()) {}

TempDir::TempDir(const std::filesystem::path& parent) : path_(MakeFolder(parent, "")) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path DataDir() {
    const char* dir = std::getenv("VANTRIS_TEST_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("tests/data");
}

}  // namespace TestSupport
