// App::InstanceLock: a per-user, process-wide named lock that tells whether another copy of
// the game runs. It is an exclusive flock on a lock file in the game's user data folder,
// beside the profiles and worlds it protects, so every copy that would play the same data
// finds it whatever its environment says about runtime folders. The kernel drops the lock
// when the holding process ends, however it ends.
#pragma once

#include "foundation/util/string.h"

namespace App {

class InstanceLock {
public:
    enum Result {
        Acquired,       // this object holds the lock now
        HeldElsewhere,  // another open lock file (another process) holds it
        Failed,         // the lock file could not be opened or locked; GetFailure says why
    };

    InstanceLock();
    /// Closing the file releases the lock.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// The game's user data folder, "<data home>/<company>/<app id>", where the "user"
    /// assign puts the profiles: the data home is $XDG_DATA_HOME when absolute, else
    /// $HOME/.local/share, else the home folder of the user's password entry followed by
    /// /.local/share. Empty when none is known.
    static String UserDataFolder(const String& companyName, const String& appId);
    /// Creates the folder when missing, opens (creating, mode 0600) the lock file `name`
    /// in it without following a link, and takes the exclusive lock without waiting.
    Result Acquire(const String& folder, const String& name);
    /// Same, with the lock file given by its full path.
    Result AcquirePath(const String& path);
    bool IsHeld() const { return fd_ != -1; }
    const String& GetPath() const { return path_; }
    /// After Failed: what failed, naming the path.
    const String& GetFailure() const { return failure_; }

private:
    int fd_;
    String path_;
    String failure_;
};

}  // namespace App
