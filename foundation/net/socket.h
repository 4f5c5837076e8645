// A thin object layer over BSD sockets for IPv4: open, close, options, blocking mode,
// bind, listen, accept, connect, send and receive. Each failure is recorded as an engine
// error code with a fixed English message and reported through Print.
// Win360::Win360Socket holds the behaviour; Net::Socket is the name sockets are created by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/net/ipaddress.h"
#include "foundation/util/string.h"

namespace Net {
class Socket;
}

namespace Win360 {

class Win360Socket : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Win360Socket)

public:
    enum Protocol { TCP = 0, UDP = 1 };
    /// Result of Connect, Send and Recv.
    enum Result { Error = 0, Success = 1, WouldBlock = 2, Closed = 3 };
    /// Engine error codes; the messages are in ErrorAsString.
    enum ErrorCode {
        ErrorNone = 0,
        ErrorUnknown = 1,
        ErrorInterrupted = 2,
        ErrorPermissionDenied = 3,
        ErrorBadAddress = 4,
        ErrorInvalidArgument = 5,
        ErrorTooManyOpenFiles = 6,
        ErrorWouldBlock = 7,
        ErrorInProgress = 8,
        ErrorAlreadyInProgress = 9,
        ErrorNotASocket = 10,
        ErrorDestAddrRequired = 11,
        ErrorMsgTooLong = 12,
        ErrorInvalidProtocol = 13,
        ErrorBadProtocolOption = 14,
        ErrorProtocolNotSupported = 15,
        ErrorSocketTypeNotSupported = 16,
        ErrorOperationNotSupported = 17,
        ErrorProtFamilyNotSupported = 18,
        ErrorAddrFamilyNotSupported = 19,
        ErrorAddrInUse = 20,
        ErrorAddrNotAvailable = 21,
        ErrorNetDown = 22,
        ErrorNetUnreachable = 23,
        ErrorNetReset = 24,
        ErrorConnectionAborted = 25,
        ErrorConnectionReset = 26,
        ErrorNoBufferSpace = 27,
        ErrorIsConnected = 28,
        ErrorNotConnected = 29,
        ErrorIsShutdown = 30,
        ErrorIsTimedOut = 31,
        ErrorConnectionRefused = 32,
        ErrorHostDown = 33,
        ErrorHostUnreachable = 34,
        ErrorTooManyProcesses = 35,
        ErrorSystemNotReady = 36,
        ErrorVersionNotSupported = 37,
        ErrorNotInitialized = 38,
        ErrorDisconnected = 39,
        ErrorTypeNotFound = 40,
        ErrorHostNotFound = 41,
        ErrorTryAgain = 42,
        ErrorNoRecovery = 43,
        ErrorNoData = 44,
    };

    /// Closed, blocking, not bound, no error.
    Win360Socket();
    /// Closes an open socket.
    ~Win360Socket() override;

    /// Starts the sockets interface once per process and sets the started flag.
    static void InitNetwork();
    static bool IsNetworkInitialized();

    /// Creates an IPv4 socket: 0 TCP stream, 1 UDP datagram; any other protocol is fatal.
    bool Open(int32_t protocol);
    /// Shuts a connected socket down, then closes it.
    void Close();
    bool IsOpen() const { return sock_ != 0; }

    /// Option numbers are the sockets interface's own; option 1 is TCP no-delay
    /// (TCP level), every other is a socket-level option.
    void SetBoolOption(int32_t option, bool value);
    bool GetBoolOption(int32_t option);
    void SetIntOption(int32_t option, int32_t value);
    int32_t GetIntOption(int32_t option);
    void SetBlocking(bool blocking);
    bool GetBlocking() const { return isBlocking_; }

    /// The local address for Bind, the peer for Connect, the peer's for an accepted socket.
    void SetAddress(const IpAddress& addr) { addr_ = addr; }
    const IpAddress& GetAddress() const { return addr_; }

    bool Bind();
    bool IsBound() const { return isBound_; }
    bool Listen();
    /// Accepts one connection into a new Net::Socket; `outSocket` is null on failure.
    bool Accept(RefPtr<Net::Socket>& outSocket);
    Result Connect();
    /// Zero-timeout test for writability.
    bool IsConnected();
    /// Zero-timeout test for readability.
    bool HasRecvData();
    Result Send(const void* buf, size_t numBytes, size_t& bytesSent);
    Result Recv(void* buf, size_t bufSize, size_t& bytesReceived);
    /// Not provided: fatal.
    Result SendTo(const void* buf, size_t numBytes, uint32_t addr, uint16_t port, size_t& bytesSent);
    /// Not provided: fatal.
    Result RecvFrom(void* buf, size_t bufSize, uint32_t addr, uint16_t port, size_t& bytesReceived);

    ErrorCode GetErrorCode() const { return error_; }
    String GetErrorString() const;
    static String ErrorAsString(int32_t code);
    /// The engine code for an errno value of the sockets interface.
    static ErrorCode ErrnoToErrorCode(int err);

private:
    void ClearError() { error_ = ErrorNone; }
    /// Records errno as the engine error.
    void SetToLastError();
    /// The descriptor for system calls: -1 while closed, so that a call on a closed
    /// socket fails as "not a socket" and never touches descriptor 0.
    int Handle() const { return sock_ != 0 ? sock_ : -1; }
    /// Takes over an accepted handle.
    void SetSock(int sock) { sock_ = sock; }
    /// Zero-timeout poll for the given events.
    int PollNow(short events);

    ErrorCode error_;
    int sock_;
    IpAddress addr_;
    bool isBlocking_;
    bool isBound_;
};

}  // namespace Win360

namespace Net {

class Socket : public Win360::Win360Socket {
    VANTRIS_DECLARE_CLASS(Socket)
};

}  // namespace Net

VANTRIS_REGISTER_CLASS(Win360::Win360Socket);
VANTRIS_REGISTER_CLASS(Net::Socket);
