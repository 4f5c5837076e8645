// A fresh temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    /// A folder inside `parent` instead of the system's temporary folder.
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// Path of a file or folder inside the temporary folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

/// A folder in memory (/dev/shm) where there is one, else the system's temporary folder:
/// for files a test syncs many times, where every flush of a busy disk would be waited out.
std::filesystem::path MemoryTempParent();

/// Folder of checked-in test fixtures (tests/data), as given by CTest.
std::filesystem::path DataDir();

}  // namespace TestSupport
