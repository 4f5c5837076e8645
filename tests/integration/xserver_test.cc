// The tests' own Xvfb stays reachable between the programs run on it one after another:
// each game's connection ends with its process, and the next must find the server.
#include "tests/integration/xserver.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

namespace {

TEST(XServerTest, AClientArrivingRightAfterTheLastOneLeftIsServed) {
    TestSupport::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    int refused = 0;
    for (int round = 0; round < 100; round++) {
        ::Display* client = XOpenDisplay(server.Display().c_str());
        if (client == nullptr) {
            refused++;
            continue;
        }
        XSync(client, False);
        XCloseDisplay(client);
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace
