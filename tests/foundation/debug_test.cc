/*
 * Checks that calling SystemSetup twice in a row completes without failing.
 */
#include "foundation/core/debug.h"

#include <gtest/gtest.h>

TEST(DebugTest, SetupTwiceChangesNothing) {
    SystemSetup();
    SystemSetup();
    SUCCEED();
}
