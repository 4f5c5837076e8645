// Entry point. Until the application object exists the program sets itself up,
// reports and ends in order.
#include "foundation/core/debug.h"

#include <cstdio>

int main() {
    SystemSetup();
    std::printf("Vantris3: engine foundation started\n");
    SystemExit(0);
}
