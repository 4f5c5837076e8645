/*
 * Exercises the IP address type and the socket class through real kernel sockets on the loopback
 * interface, with no outside network. The address tests check how special names, dotted text and
 * host names become a sockaddr_in, and which addresses count as internet addresses. The socket
 * tests check the error-text table and the errno mapping, then drive connect, accept, send,
 * receive, options and failure paths against a listener that the LoopbackTest fixture builds
 * afresh for each test. Failures are expected to land in the socket's error code and to be printed
 * to standard output, which several tests capture and search.
 */
#include "foundation/net/socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/core/factory.h"
#include "foundation/net/ipaddress.h"

namespace {

using Win360::Win360Socket;

// Converts dotted text to a network-order address for comparison; only valid literals are passed
// here, so the return value of inet_aton is not checked.
in_addr Addr(const char* dotted) {
    in_addr a;
    inet_aton(dotted, &a);
    return a;
}

TEST(IpAddressTest, SpecialNamesAndDottedText) {
    // "broadcast" is a special name: the address becomes all ones, while GetHostName keeps the
    // text as given and the port is kept both as a plain number and in network order inside the
    // sockaddr.
    IpAddress broadcast(String("broadcast"), 80);
    EXPECT_STREQ(broadcast.GetHostAddr().AsCharPtr(), "255.255.255.255");
    EXPECT_STREQ(broadcast.GetHostName().AsCharPtr(), "broadcast");
    EXPECT_EQ(broadcast.GetPort(), 80);
    EXPECT_EQ(broadcast.GetSockAddr().sin_port, htons(80));
    EXPECT_EQ(broadcast.GetSockAddr().sin_family, AF_INET);

    // "any" maps to the wildcard address 0.0.0.0.
    IpAddress any(String("any"), 1234);
    EXPECT_STREQ(any.GetHostAddr().AsCharPtr(), "0.0.0.0");

    // Dotted text is taken as the address itself, with no lookup, and port 0 is accepted.
    IpAddress dotted(String("192.168.10.200"), 0);
    EXPECT_STREQ(dotted.GetHostAddr().AsCharPtr(), "192.168.10.200");
    EXPECT_EQ(dotted.GetSockAddr().sin_addr.s_addr, Addr("192.168.10.200").s_addr);

    // Resolved from /etc/hosts, no name server involved.
    IpAddress local(String("localhost"), 0);
    EXPECT_STREQ(local.GetHostAddr().AsCharPtr(), "127.0.0.1");
}

TEST(IpAddressTest, MalformedOrEmptyNumericNameFails) {
    // Text of digits and dots that is no address resolves to nothing (0.0.0.0), not to
    // the broadcast address.
    const char* const names[] = {"", "1.2.3.4.5", "999.1.1.1", "..."};
    for (const char* name : names) {
        in_addr out;
        out.s_addr = 123;
        EXPECT_FALSE(IpAddress::GetHostAddr(String(name), out)) << name;
        EXPECT_EQ(out.s_addr, 0u) << name;
        IpAddress a(String(name), 7);
        EXPECT_STREQ(a.GetHostAddr().AsCharPtr(), "0.0.0.0") << name;
        EXPECT_STREQ(a.GetHostName().AsCharPtr(), name);
    }
}

// Only a nonzero result is required for "self" and "inetself", since the actual address depends on
// the machine running the test.
TEST(IpAddressTest, SelfResolvesTheLocalHostName) {
    in_addr self;
    ASSERT_TRUE(IpAddress::GetHostAddr(String("self"), self));
    EXPECT_NE(self.s_addr, 0u);
    in_addr inetSelf;
    ASSERT_TRUE(IpAddress::GetHostAddr(String("inetself"), inetSelf));
    EXPECT_NE(inetSelf.s_addr, 0u);
}

TEST(IpAddressTest, IsInetAddr) {
    struct Case {
        const char* addr;
        bool inet;
    };
    const Case cases[] = {
        {"10.1.2.3", false},     {"10.255.0.1", true},     {"172.20.0.1", false}, {"172.16.0.1", false},
        {"172.31.255.255", false}, {"172.15.0.1", true},   {"172.32.0.1", true},  {"192.168.1.1", false},
        {"192.168.255.1", true}, {"192.169.0.1", true},    {"8.8.8.8", true},     {"223.255.255.255", true},
        {"224.0.0.1", false},    {"239.1.2.3", false},     {"255.255.255.255", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IpAddress::IsInetAddr(Addr(c.addr)), c.inet) << c.addr;
    }
}

// Built from a raw sockaddr_in, both the host name and the host address take the dotted form of
// the address, and a copy must equal the raw structure byte for byte.
TEST(IpAddressTest, FromSockAddrAndCopy) {
    sockaddr_in raw;
    std::memset(&raw, 0, sizeof(raw));
    raw.sin_family = AF_INET;
    raw.sin_port = htons(4321);
    raw.sin_addr = Addr("10.0.0.7");
    IpAddress a(raw);
    EXPECT_STREQ(a.GetHostName().AsCharPtr(), "10.0.0.7");
    EXPECT_STREQ(a.GetHostAddr().AsCharPtr(), "10.0.0.7");
    EXPECT_EQ(a.GetPort(), 4321);
    IpAddress b(a);
    EXPECT_EQ(std::memcmp(&b.GetSockAddr(), &raw, sizeof(raw)), 0);
    EXPECT_STREQ(b.GetHostName().AsCharPtr(), "10.0.0.7");
    EXPECT_TRUE(Win360Socket::IsNetworkInitialized());
}

TEST(SocketTest, ErrorTextsAndMapping) {
    // Code 1 is the catch-all unknown text; code 45 has no entry, so ErrorAsString returns an
    // empty string and prints a warning, which is captured from standard output and searched.
    EXPECT_STREQ(Win360Socket::ErrorAsString(0).AsCharPtr(), "No error.");
    EXPECT_STREQ(Win360Socket::ErrorAsString(1).AsCharPtr(), "Unknown error (not mapped by Win360Socket class).");
    EXPECT_STREQ(Win360Socket::ErrorAsString(14).AsCharPtr(), "Bad protocal option.");
    EXPECT_STREQ(Win360Socket::ErrorAsString(29).AsCharPtr(), "Socket is not connected.");
    EXPECT_STREQ(Win360Socket::ErrorAsString(44).AsCharPtr(),
                 "Valid name, no data record of requested type.");
    testing::internal::CaptureStdout();
    String none = Win360Socket::ErrorAsString(45);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_NE(printed.find("Win360Socket::ErrorAsString(): unhandled error code!"), std::string::npos) << printed;

    struct Case {
        int err;
        int code;
    };
    // Each errno is paired with the class's own code; an errno with no entry, such as ENOENT,
    // becomes 1, the unknown code whose text is checked above.
    const Case cases[] = {
        {EINTR, 2},        {EACCES, 3},        {EINVAL, 5},       {EWOULDBLOCK, 7},  {EINPROGRESS, 8},
        {ENOTSOCK, 10},    {EMSGSIZE, 12},     {EADDRINUSE, 20},  {EADDRNOTAVAIL, 21}, {ECONNRESET, 26},
        {EISCONN, 28},     {ENOTCONN, 29},     {EPIPE, 30},       {ETIMEDOUT, 31},   {ECONNREFUSED, 32},
        {EHOSTUNREACH, 34}, {ENOENT, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Win360Socket::ErrnoToErrorCode(c.err), c.code) << std::strerror(c.err);
    }
}

// A listening socket on a free loopback port, and the address to reach it.
class LoopbackTest : public testing::Test {
protected:
    void SetUp() override {
        port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        listener = Net::Socket::Create();
        ASSERT_TRUE(listener->Open(Win360Socket::TCP));
        listener->SetBoolOption(SO_REUSEADDR, true);
        listener->SetAddress(IpAddress(String("127.0.0.1"), port));
        ASSERT_TRUE(listener->Bind());
        ASSERT_TRUE(listener->Listen());
    }

    // A port the kernel hands out for loopback, released again for the socket under test.
    static uint16_t FreeLoopbackPort() {
        // Binding with port 0 lets the kernel choose a port, and getsockname reads back which one.
        // The descriptor is closed before returning so the listener can bind the same port; if
        // either call fails the result stays 0, which SetUp rejects.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof(a));
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(a);
        uint16_t result = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
            result = ntohs(a.sin_port);
        }
        close(fd);
        return result;
    }

    // Uses EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void;
    // on failure the unconnected socket is still returned.
    RefPtr<Net::Socket> Connect() {
        RefPtr<Net::Socket> client = Net::Socket::Create();
        EXPECT_TRUE(client->Open(Win360Socket::TCP));
        client->SetAddress(IpAddress(String("127.0.0.1"), port));
        EXPECT_EQ(client->Connect(), Win360Socket::Success);
        return client;
    }

    // Recreated by each SetUp; port stays 0 until SetUp has found one.
    RefPtr<Net::Socket> listener;
    uint16_t port = 0;
};

TEST_F(LoopbackTest, ConnectSendRecvAndPeerClose) {
    // The connection completes into the listener's backlog, so it can be accepted afterwards on
    // the same thread; sockets start in blocking mode.
    RefPtr<Net::Socket> client = Connect();
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(client->GetBlocking());

    RefPtr<Net::Socket> server;
    ASSERT_TRUE(listener->Accept(server));
    ASSERT_TRUE(server.IsValid());
    EXPECT_TRUE(server->IsOpen());
    // The accepted socket carries the peer's address: loopback with a nonzero ephemeral port.
    EXPECT_STREQ(server->GetAddress().GetHostAddr().AsCharPtr(), "127.0.0.1");
    EXPECT_EQ(server->GetAddress().GetPort() != 0, true);

    const char message[] = "hello over loopback";
    // Starts at 99 so the check below proves Send overwrote it.
    size_t sent = 99;
    // sizeof includes the terminating zero, so 20 bytes go out and buf is a proper C string once
    // all of them have arrived.
    EXPECT_EQ(client->Send(message, sizeof(message), sent), Win360Socket::Success);
    EXPECT_EQ(sent, sizeof(message));

    char buf[64];
    size_t received = 0;
    size_t total = 0;
    // TCP may deliver the bytes in pieces, so Recv is repeated into the rest of buf until all 20
    // are in.
    while (total < sizeof(message)) {
        ASSERT_EQ(server->Recv(buf + total, sizeof(buf) - total, received), Win360Socket::Success);
        total += received;
    }
    EXPECT_STREQ(buf, message);
    EXPECT_FALSE(server->HasRecvData());

    // Reply the other way.
    EXPECT_EQ(server->Send("ok", 2, sent), Win360Socket::Success);
    EXPECT_EQ(client->Recv(buf, 2, received), Win360Socket::Success);
    EXPECT_EQ(std::memcmp(buf, "ok", 2), 0);

    // After the client closes, the server's Recv sees the orderly end of stream: Closed with 0
    // bytes; received starts at 77 to prove it is written.
    client->Close();
    EXPECT_FALSE(client->IsOpen());
    received = 77;
    EXPECT_EQ(server->Recv(buf, sizeof(buf), received), Win360Socket::Closed);
    EXPECT_EQ(received, 0u);
}

TEST_F(LoopbackTest, NonBlockingAcceptedSocketAndWouldBlock) {
    // With nothing pending, a non-blocking Accept fails, leaves the pointer empty, records
    // ErrorWouldBlock and prints the message checked below.
    listener->SetBlocking(false);
    RefPtr<Net::Socket> none;
    // No pending connection on a non-blocking listener: a recorded failure.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(listener->Accept(none));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(listener->GetErrorCode(), Win360Socket::ErrorWouldBlock);
    EXPECT_NE(printed.find("Win360Socket::Accept(): accept() failed with 'Operation would block.'!"),
              std::string::npos);

    RefPtr<Net::Socket> client = Connect();
    RefPtr<Net::Socket> server;
    // On a listener HasRecvData reports a pending connection; it is polled up to about two seconds
    // in 1 ms steps before accepting.
    for (int i = 0; i < 2000 && !listener->HasRecvData(); i++) {
        usleep(1000);
    }
    ASSERT_TRUE(listener->Accept(server));
    // The accepted socket inherits non-blocking mode from the listener.
    EXPECT_FALSE(server->GetBlocking());
    EXPECT_EQ(listener->GetErrorCode(), Win360Socket::ErrorNone);  // cleared by the next call

    char buf[8];
    size_t received = 5;
    // With no data queued, a non-blocking Recv returns WouldBlock with 0 bytes, and this is not
    // recorded as an error: the error code stays ErrorNone.
    EXPECT_EQ(server->Recv(buf, sizeof(buf), received), Win360Socket::WouldBlock);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(server->GetErrorCode(), Win360Socket::ErrorNone);
}

TEST_F(LoopbackTest, OptionsAndConnectFailures) {
    RefPtr<Net::Socket> client = Connect();
    // Each boolean option is read back after being set and after being cleared.
    client->SetBoolOption(TCP_NODELAY, true);
    EXPECT_TRUE(client->GetBoolOption(TCP_NODELAY));
    client->SetBoolOption(TCP_NODELAY, false);
    EXPECT_FALSE(client->GetBoolOption(TCP_NODELAY));
    client->SetBoolOption(SO_KEEPALIVE, true);
    EXPECT_TRUE(client->GetBoolOption(SO_KEEPALIVE));
    // The kernel adjusts the requested buffer size (Linux doubles it), so only a positive value is
    // checked.
    client->SetIntOption(SO_SNDBUF, 65536);
    EXPECT_GT(client->GetIntOption(SO_SNDBUF), 0);

    testing::internal::CaptureStdout();
    // An unknown option number makes getsockopt fail: GetIntOption returns 0, records
    // ErrorBadProtocolOption and prints the message searched below.
    EXPECT_EQ(client->GetIntOption(12345), 0);
    EXPECT_EQ(client->GetErrorCode(), Win360Socket::ErrorBadProtocolOption);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Win360Socket::GetIntOption(): getsockopt() failed with 'Bad protocal option.'."),
              std::string::npos);

    // Nothing listens on the port any more: refused.
    listener->Close();
    RefPtr<Net::Socket> refused = Net::Socket::Create();
    ASSERT_TRUE(refused->Open(Win360Socket::TCP));
    refused->SetAddress(IpAddress(String("127.0.0.1"), port));
    testing::internal::CaptureStdout();
    EXPECT_EQ(refused->Connect(), Win360Socket::Error);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused->GetErrorCode(), Win360Socket::ErrorConnectionRefused);
    EXPECT_STREQ(refused->GetErrorString().AsCharPtr(), "Connection refused.");
    EXPECT_NE(printed.find("Win360Socket::Connect(): connect() failed with 'Connection refused.'!"),
              std::string::npos);
}

TEST_F(LoopbackTest, SendToClosedPeerReportsInsteadOfEndingTheProcess) {
    // Writing to a connection whose peer closed raises SIGPIPE by default, which would end the
    // process; Send must report an error instead. The first sends may still succeed while the
    // peer's reset is on its way, so up to 100 sends are tried 1 ms apart until one fails; the
    // failing call reports 0 bytes, and depending on timing the error is shutdown or connection
    // reset.
    RefPtr<Net::Socket> client = Connect();
    RefPtr<Net::Socket> server;
    ASSERT_TRUE(listener->Accept(server));
    server->Close();

    testing::internal::CaptureStdout();
    Win360Socket::Result result = Win360Socket::Success;
    size_t sent = 0;
    for (int i = 0; i < 100 && result == Win360Socket::Success; i++) {
        result = client->Send("data", 4, sent);
        usleep(1000);
    }
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, Win360Socket::Error);
    EXPECT_EQ(sent, 0u);
    EXPECT_TRUE(client->GetErrorCode() == Win360Socket::ErrorIsShutdown ||
                client->GetErrorCode() == Win360Socket::ErrorConnectionReset)
        << client->GetErrorString().AsCharPtr();
    EXPECT_NE(printed.find("Win360Socket::Send(): send() failed with"), std::string::npos);
}

TEST_F(LoopbackTest, BindToAddressInUseFails) {
    RefPtr<Net::Socket> second = Net::Socket::Create();
    ASSERT_TRUE(second->Open(Win360Socket::TCP));
    // The port is held by the listening socket, so Bind on a second socket fails with
    // ErrorAddrInUse and the listener stays bound.
    second->SetAddress(IpAddress(String("127.0.0.1"), port));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(second->Bind());
    // The captured output is dropped; capturing only keeps the error message out of the test log.
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(second->IsBound());
    EXPECT_EQ(second->GetErrorCode(), Win360Socket::ErrorAddrInUse);
    EXPECT_TRUE(listener->IsBound());
}

TEST(SocketTest, RegisteredByNameAndUdpOpens) {
    // The factory finds the class both by its name and by its four-character code, and an object
    // created by name is a Win360Socket.
    EXPECT_EQ(Factory::Instance()->FindRtti(String("Net::Socket")), &Net::Socket::RTTI);
    EXPECT_EQ(Factory::Instance()->FindRtti(FourCC("XSCK")), &Win360Socket::RTTI);
    RefPtr<Core::RefCounted> obj = Factory::Instance()->Create(String("Net::Socket"));
    ASSERT_TRUE(obj->IsA(Win360Socket::RTTI));
    RefPtr<Net::Socket> udp = obj.Cast<Net::Socket>();
    // A created socket is not open until Open, and a UDP socket opens with no address set.
    EXPECT_FALSE(udp->IsOpen());
    EXPECT_TRUE(udp->Open(Win360Socket::UDP));
    EXPECT_TRUE(udp->IsOpen());
    udp->Close();
    EXPECT_FALSE(udp->IsOpen());
}

TEST(SocketTest, OperationsOnAClosedSocketFailWithoutTouchingDescriptorZero) {
    // A socket that was never opened must not act on descriptor 0; stdin's flags are saved so the
    // final check shows SetBlocking did not change them.
    int stdinFlags = fcntl(0, F_GETFL);
    RefPtr<Net::Socket> s = Net::Socket::Create();
    testing::internal::CaptureStdout();
    s->SetBlocking(false);
    EXPECT_EQ(s->GetErrorCode(), Win360Socket::ErrorNotASocket);
    EXPECT_FALSE(s->GetBlocking());  // the flag takes the argument even on failure
    s->Close();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s->GetErrorCode(), Win360Socket::ErrorNotASocket);
    EXPECT_NE(printed.find("Win360Socket::Close(): closesocket() failed with 'Socket operation on non-socket.'."),
              std::string::npos) << printed;
    EXPECT_EQ(fcntl(0, F_GETFL), stdinFlags);
    EXPECT_FALSE(s->IsConnected());
    EXPECT_FALSE(s->HasRecvData());
}

TEST(SocketDeathTest, FatalPaths) {
    RefPtr<Net::Socket> s = Net::Socket::Create();
    // A type value that is neither TCP nor UDP ends the process with this message.
    EXPECT_DEATH(s->Open(2), "Invalid socket type!");
    size_t n = 0;
    char buf[4];
    EXPECT_DEATH(s->SendTo(buf, 4, 0, 0, n), "Win360Socket::SendTo\\(\\): IMPLEMENT ME!");
    EXPECT_DEATH(s->RecvFrom(buf, 4, 0, 0, n), "Win360Socket::RecvFrom\\(\\): IMPLEMENT ME!");
}

}  // namespace
