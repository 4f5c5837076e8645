/*
 * Checks that an IpAddress built from a URI takes its host and port from that URI, and falls back
 * to the name localhost when the URI names no host.
 */
#include <gtest/gtest.h>

#include "foundation/net/ipaddress.h"
#include "io/uri.h"

TEST(IpAddressFromUriTest, HostAndPortComeFromTheUri) {
    IpAddress address(IO::URI("http://127.0.0.1:8080/path"));
    EXPECT_STREQ(address.GetHostName().AsCharPtr(), "127.0.0.1");
    EXPECT_STREQ(address.GetHostAddr().AsCharPtr(), "127.0.0.1");
    EXPECT_EQ(address.GetPort(), 8080);
}

TEST(IpAddressFromUriTest, UriWithoutHostMeansLocalhostAndKeepsThePort) {
    // A file URI with three slashes has an empty host and no port, so the port reads 0.
    IpAddress address(IO::URI("file:///some/path"));
    EXPECT_STREQ(address.GetHostName().AsCharPtr(), "localhost");
    EXPECT_EQ(address.GetPort(), 0);
}
