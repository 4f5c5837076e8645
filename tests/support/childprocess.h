// Forked child processes for tests of what survives a failing or killed process: run a body
// in a child and read its wait status, or kill a child that loops forever after a delay; and
// programs started with their output on a pipe, read to its end within a time limit.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

/// Forks with the child's standard output and error on one pipe, whose read end goes to
/// `output` in the parent. The child gets 0, the parent the child's pid; -1 (and `output`
/// -1) when the pipe or the fork failed.
inline pid_t ForkWithOutput(int& output) {
    output = -1;
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        return 0;
    }
    close(out[1]);
    if (pid == -1) {
        close(out[0]);
        return -1;
    }
    output = out[0];
    return pid;
}

/// Reads the output of the child `pid` from `fd` to its end into `output`, closes `fd` and
/// waits for the child. `onOutput`, when given, sees the output so far after each read (it
/// may signal the child to close). A read or wait interrupted by a signal goes on. A child
/// whose output has not ended after `limit` is killed (SIGKILL) and the output says so. The
/// child's wait status, or -1 when it could not be waited for.
inline int ReadChildOutput(pid_t pid, int fd, std::string& output, std::chrono::milliseconds limit,
                           const std::function<void(const std::string&)>& onOutput = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            output += "\n[test] the child's output did not end within " + std::to_string(limit.count()) +
                      " ms: killed\n";
            kill(pid, SIGKILL);
            killed = true;
        }
        // Once killed, what is still in the pipe is read; a descendant holding the pipe open
        // is not waited for long.
        if (killed) left = std::chrono::milliseconds(5000);
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) {
            if (killed) break;
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, size_t(n));
        if (onOutput) onOutput(output);
    }
    close(fd);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
    }
    return waited == pid ? status : -1;
}

/// Runs `body` in a forked child with its standard output and error on one pipe, read to its
/// end into `output`; the child exits with the code `body` returns (a body that execs or exits
/// itself ends it so). A child that has not ended after `limit` is killed. The child's wait
/// status, or -1 when the pipe, fork or wait failed.
inline int RunWithOutput(const std::function<int()>& body, std::string& output,
                         std::chrono::milliseconds limit = std::chrono::minutes(10)) {
    int fd = -1;
    const pid_t pid = ForkWithOutput(fd);
    if (pid == 0) _exit(body());
    if (pid == -1) return -1;
    return ReadChildOutput(pid, fd, output, limit);
}

/// Starts `command` (the program, found on PATH unless a path, then its arguments) with its
/// standard output and error on one pipe, whose read end goes to `output`. The child's pid,
/// or -1 (and `output` -1) when the pipe or the fork failed; a program that cannot be started
/// exits with 98.
inline pid_t SpawnWithOutput(const std::vector<std::string>& command, int& output) {
    const pid_t pid = ForkWithOutput(output);
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(98);
    }
    return pid;
}

}  // namespace TestSupport
