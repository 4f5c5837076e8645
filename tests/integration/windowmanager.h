// A window manager (Debian's openbox) on the test's own X server, as a player's desktop has
// one: it decorates, focuses, minimises and restores windows, and activates them on request.
// Its settings are the defaults but for one: windows minimise and restore at once, with no
// animation of their frame on the way, so that a window's place on the screen is its place.
// Ready once it has announced itself on the root window; ended with the object.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class WindowManager {
public:
    /// `display` is the X server's ":N"; `home` a folder for the manager's own files.
    WindowManager(const std::string& display, const std::string& home) {
        std::filesystem::create_directories(home);
        const std::string config = home + "/rc.xml";
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                 "  <theme><animateIconify>no</animateIconify></theme>\n</openbox_config>\n";
        // Its environment is made before the fork: the child of a process with threads may
        // only exec.
        std::vector<std::string> environment = {"DISPLAY=" + display, "HOME=" + home,
                                                "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache"};
        if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        const char* const argv[] = {"openbox", "--sm-disable", "--config-file", config.c_str(), nullptr};
        // Its complaint about the Debian menu it has no use for stays out of the log.
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = fork();
        if (pid_ == 0) {
            if (devNull >= 0) {
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execvpe("openbox", const_cast<char* const*>(argv), envp.data());
            _exit(98);
        }
        if (devNull >= 0) close(devNull);
        ::Display* x = XOpenDisplay(display.c_str());
        if (x == nullptr) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ready_ && std::chrono::steady_clock::now() < deadline && Running()) {
            ready_ = Announced(x);
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XCloseDisplay(x);
    }
    ~WindowManager() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    /// Whether the manager runs and manages the screen.
    bool IsReady() const { return ready_; }

private:
    // Once it has ended (and been waited for) its id may be another process's.
    bool Running() {
        if (pid_ <= 0 || ended_) return false;
        ended_ = waitpid(pid_, nullptr, WNOHANG) != 0;
        return !ended_;
    }
    // The manager names its check window on the root once it has taken the screen over.
    static bool Announced(::Display* x) {
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &count, &left, &data) == Success &&
                           count == 1;
        if (data) XFree(data);
        return found;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    bool ready_ = false;
};

/// The window manager's view of a window (ICCCM WM_STATE): NormalState, IconicState
/// (minimised), or WithdrawnState when it has none (not managed, or gone).
inline long WindowState(::Display* x, ::Window window) {
    const Atom wmState = XInternAtom(x, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(x, window, wmState, 0, 2, False, wmState, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && format == 32 && count >= 1) {
        state = reinterpret_cast<long*>(data)[0];
    }
    if (data) XFree(data);
    return state;
}

}  // namespace TestSupport
