// App::InstanceLock: a per-user, process-wide named lock that tells whether another copy of
// the game runs. It is an exclusive flock on a lock file in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the user data folder); the kernel drops it when the holding
// process ends, however it ends.
#pragma once

#include "foundation/util/string.h"

namespace App {

class InstanceLock {
public:
    enum Result {
        Acquired,       // this object holds the lock now
        HeldElsewhere,  // another open lock file (another process) holds it
        Failed,         // the lock file could not be opened or locked
    };

    InstanceLock();
    /// Closing the file releases the lock.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Folder of the lock files: $XDG_RUNTIME_DIR, else $XDG_DATA_HOME, else
    /// $HOME/.local/share (relative values are ignored, as the XDG rules say). Empty when
    /// none is known.
    static String LockFolder();
    /// Opens (creating, mode 0600) the lock file `name` in LockFolder() without following
    /// a link, and takes the exclusive lock without waiting.
    Result Acquire(const String& name);
    /// Same, with the lock file given by its full path.
    Result AcquirePath(const String& path);
    bool IsHeld() const { return fd_ != -1; }
    const String& GetPath() const { return path_; }

private:
    int fd_;
    String path_;
};

}  // namespace App
