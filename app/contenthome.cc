/*
 * Finds the folder that holds the game's content before startup; a folder counts only when it has
 * both "export" and "export_win32" subfolders. A non-empty VANTRIS_HOME is the only place tried.
 * Without it, the home folder the filesystem wrapper gives for the executable is tried, then
 * "home" beside the executable's folder, which is exported as VANTRIS_HOME when it matches.
 */
#include "app/contenthome.h"

#include <sys/stat.h>

#include <cstdlib>

#include "io/win360fswrapper.h"

namespace App {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a folder passes.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithTrailingSlash(const std::string& folder) {
    return (folder.empty() || folder.back() == '/') ? folder : folder + "/";
}

// The folder holding `path` (no trailing "/"); "/" for a top-level entry.
std::string FolderOf(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    // Trailing slashes go first: "build/app/" gives "build", "/game" gives "/".
    return slash == 0 ? "/" : folder.substr(0, slash);
}

// A "file:///" folder URI as a plain path.
std::string PathOfFolderUri(const String& uri) {
    const std::string text(uri.AsCharPtr());
    const std::string scheme = "file:///";
    return text.compare(0, scheme.size(), scheme) == 0 ? text.substr(scheme.size()) : text;
}

}  // namespace

bool HoldsGameContent(const std::string& folder, std::string& missing) {
    missing.clear();
    const std::string base = WithTrailingSlash(folder);
    for (const char* name : {"export", "export_win32"}) {
        if (IsFolder(base + name)) continue;
        // Both absent gives "export/ and export_win32/".
        if (!missing.empty()) missing += " and ";
        missing += std::string(name) + "/";
    }
    return missing.empty();
}

bool LocateGameContent(const std::string& executablePath, std::string& message) {
    message.clear();
    std::string missing;
    const char* named = std::getenv("VANTRIS_HOME");
    // An empty value counts as unset, and a set one allows no fallback.
    if (named != nullptr && named[0] != '\0') {
        if (HoldsGameContent(named, missing)) return true;
        message = "vantris: no game content in " + std::string(named) + " (" + missing +
                  " missing), the folder VANTRIS_HOME names\n";
        return false;
    }
    const std::string home = PathOfFolderUri(Win360FSWrapper::HomeDirectoryForExecutable(String(executablePath.c_str())));
    if (HoldsGameContent(home, missing)) return true;

    // "build/app/vantris" gives "build/home"; a bare "vantris" gives "./home".
    const std::string built = WithTrailingSlash(FolderOf(FolderOf(executablePath))) + "home";
    // Kept apart from `missing` so the message can report both folders.
    std::string builtMissing;
    if (HoldsGameContent(built, builtMissing)) {
        ::setenv("VANTRIS_HOME", built.c_str(), 1);
        return true;
    }
    // Both places looked in are named: the content may belong in either.
    message = "vantris: no game content in " + home + " (" + missing + " missing) nor in " + built + " (" +
              builtMissing + " missing); set VANTRIS_HOME to the folder that holds it\n";
    return false;
}

}  // namespace App
