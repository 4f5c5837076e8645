// A disk with little room, for tests of writes the disk refuses.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace TestSupport {

/// Lowers the process's file-size limit for its lifetime: writes beyond it come back short
/// (SIGXFSZ ignored), the way a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_;
    sighandler_t previousHandler_;
};

}  // namespace TestSupport
