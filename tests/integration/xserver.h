// An Xvfb server of the test's own, by default with a screen of the game's size (1024 by
// 768) so the game's window covers it and client pixels are virtual-screen pixels; ended
// with the object. Tests that drive the real SDL window layer point DISPLAY at it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace TestSupport {

class XServer {
public:
    /// `screen` is Xvfb's "WIDTHxHEIGHTxDEPTH".
    explicit XServer(const char* screen = "1024x768x24") {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            // "-noreset": by default Xvfb resets when its last client leaves and refuses
            // connections meanwhile; a game started right after the previous one ended would
            // then find no server, run on SDL's offscreen driver and show (record) no box.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(98);
        }
        close(ready[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        pollfd p{ready[0], POLLIN, 0};
        while (poll(&p, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    /// ":N", or empty when the server did not start.
    const std::string& Display() const { return display_; }

    /// Sets this process's environment so the game it runs next opens its window here with
    /// the real SDL layer and silent audio, and records the message boxes it would show in
    /// `boxes` (boxes are recorded only where they would go on screen: a real X display).
    void PlayHereRecordingBoxes(const std::string& boxes) const {
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("VANTRIS_DISPLAY");
        unsetenv("VANTRIS_NO_MESSAGE_BOX");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VANTRIS_RECORD_MESSAGE_BOXES", boxes.c_str(), 1);
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace TestSupport
