// App::QuitSignals: SIGINT, SIGTERM and SIGHUP taken as a request to close the game, like
// closing its window: the handler only records the signal, and the main loop turns it into
// the game server's quit flag, so the world is saved and everything shuts down in order.
// A second such signal ends the process at once, for a shutdown that hangs.
#pragma once

namespace App {

class QuitSignals {
public:
    /// Installs the handler for the three signals.
    static void Install();
    /// The signal received since Install (or since Reset), or 0.
    static int Received();
    /// Forgets a received signal.
    static void Reset();
};

}  // namespace App
