#include "app/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/win360fswrapper.h"

namespace App {

namespace {

// Creates the folder and its missing parents (mode 0700, as for the user's own folders).
bool MakeFolders(const String& folder) {
    String path;
    const char* text = folder.AsCharPtr();
    for (const char* p = text; *p != '\0'; p++) {
        // A leading slash is skipped, so "/a/b" makes "/a" here and then "/a/b" below, never an
        // empty path.
        if (*p == '/' && p != text) {
            path = String();
            path.AppendRange(text, static_cast<int32_t>(p - text));
            // An existing folder is fine; any other error stops at once with errno intact, which
            // Acquire then reports.
            if (::mkdir(path.AsCharPtr(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return ::mkdir(text, 0700) == 0 || errno == EEXIST;
}

}  // namespace

InstanceLock::InstanceLock() : fd_(-1) {}

InstanceLock::~InstanceLock() {
    if (fd_ != -1) ::close(fd_);
}

String InstanceLock::UserDataFolder(const String& companyName, const String& appId) {
    // The data home of the "user" assign, so the lock follows the data wherever it is.
    const String dataHome = Win360FSWrapper::GetUserDirectory();
    static const char kFilePrefix[] = "file:///";
    // A data home that is not a file URL, or is the bare prefix, gives an empty folder, which
    // Acquire reports as Failed.
    if (std::strncmp(dataHome.AsCharPtr(), kFilePrefix, sizeof(kFilePrefix) - 1) != 0 ||
        dataHome.Length() <= int32_t(sizeof(kFilePrefix) - 1)) {
        return String();
    }
    String folder = dataHome.ExtractRange(int32_t(sizeof(kFilePrefix) - 1),
                                          dataHome.Length() - int32_t(sizeof(kFilePrefix) - 1));
    folder.Append("/");
    folder.Append(companyName);
    folder.Append("/");
    folder.Append(appId);
    return folder;
}

InstanceLock::Result InstanceLock::Acquire(const String& folder, const String& name) {
    if (folder.IsEmpty()) {
        path_ = name;
        failure_.Format("no user data folder is known for the lock file '%s' (neither $XDG_DATA_HOME nor a home "
                        "folder)",
                        name.AsCharPtr());
        return Failed;
    }
    if (!MakeFolders(folder)) {
        path_ = folder;
        failure_.Format("can't create the folder '%s': %s", folder.AsCharPtr(), std::strerror(errno));
        return Failed;
    }
    String path = folder;
    path.Append("/");
    path.Append(name);
    return AcquirePath(path);
}

InstanceLock::Result InstanceLock::AcquirePath(const String& path) {
    // A lock held from an earlier call is dropped before the new attempt.
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
    }
    path_ = path;
    // Never through a link: the file is created in a folder other users may share.
    int fd = ::open(path.AsCharPtr(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd == -1) {
        failure_.Format("can't open the lock file '%s': %s", path.AsCharPtr(), std::strerror(errno));
        return Failed;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return HeldElsewhere;
        failure_.Format("can't lock '%s': %s", path.AsCharPtr(), std::strerror(error));
        return Failed;
    }
    fd_ = fd;
    failure_ = String();
    return Acquired;
}

}  // namespace App
