#include "app/quitsignals.h"

#include <signal.h>

#include <initializer_list>

namespace App {

namespace {

volatile sig_atomic_t receivedSignal = 0;

void OnQuitSignal(int signal) { receivedSignal = signal; }

}  // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    // Blocking calls in other threads go on; the handler is reset after the first signal,
    // so a second one takes the default action and ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int QuitSignals::Received() { return receivedSignal; }

void QuitSignals::Reset() { receivedSignal = 0; }

}  // namespace App
