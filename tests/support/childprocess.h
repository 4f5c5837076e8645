// Forked child processes for tests of what survives a failing or killed process: run a body
// in a child and read its wait status, or kill a child that loops forever after a delay.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

/// Runs `body` in a forked child, which exits with the code `body` returns. The child's wait
/// status, or -1 when it could not be forked or waited for.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) _exit(body());
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

/// Runs `body` (which does not return) in a forked child and kills the child with SIGKILL
/// after `delay`. The child's wait status, or -1 when it could not be forked or waited for.
inline int KillChildAfter(std::chrono::microseconds delay, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) {
        body();
        _exit(0);
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

}  // namespace TestSupport
