// A fresh temporary folder for one test, removed with everything in it when the test ends.
// The folders of one test program lie in a folder of the program's own, removed when the
// program ends: what a child process made and could not remove (killed, ended by _exit or a
// death test) goes with it.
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

/// The test program's own folder in the system's temporary folder, which TempDir() uses.
/// Made when the program starts, so that every child shares it.
std::filesystem::path ProgramTempFolder();

/// A new folder in ProgramTempFolder() that is left until the program ends: for what a
/// program keeps for its whole run (a benchmark's static state) or makes in a child.
std::filesystem::path RunTempFolder();

/// The test program's own folder in memory (/dev/shm) where there is one, else
/// ProgramTempFolder(): for files a test syncs many times, where every flush of a busy disk
/// would be waited out.
std::filesystem::path MemoryTempParent();

/// Folder of checked-in test fixtures (tests/data), as given by CTest.
std::filesystem::path DataDir();

}  // namespace TestSupport
