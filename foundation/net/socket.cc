/*
 * Wraps a BSD socket descriptor in Win360Socket, whose calls report through engine error codes.
 * Each operation clears error_, makes its system call, and on failure maps errno to an ErrorCode,
 * usually prints a message, and returns false, 0 or Error. Descriptor 0 stands for a closed
 * socket, so Open keeps real sockets off it and Close resets to it. The blocking mode is
 * remembered because Connect and Recv read would-block answers differently by mode, and Accept
 * passes that mode to each Net::Socket it creates.
 */
#include "foundation/net/socket.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Win360::Win360Socket, "XSCK", Core::RefCounted);
VANTRIS_IMPLEMENT_CLASS(Net::Socket, "SOCK", Win360::Win360Socket);

namespace Win360 {

namespace {

// A process-wide flag that InitNetwork sets and IpAddress reads before its first use; it is atomic
// so threads creating addresses at the same time see one value.
std::atomic<bool> networkInitialized{false};

// Messages of the engine error codes, indexed by code.
const char* const ErrorMessages[] = {
    "No error.",
    "Unknown error (not mapped by Win360Socket class).",
    "Interrupted function call.",
    "Permission denied.",
    "Bad address.",
    "Invalid argument.",
    "Too many open files (sockets).",
    "Operation would block.",
    "Operation now in progress.",
    "Operation already in progress.",
    "Socket operation on non-socket.",
    "Destination address required",
    "Message too long.",
    "Protocol wrong type for socket.",
    "Bad protocal option.",
    "Protocol not supported.",
    "Socket type not supported.",
    "Operation not supported.",
    "Protocol family not supported.",
    "Address family not supported by protocol family.",
    "Address already in use.",
    "Cannot assign requested address.",
    "Network is down.",
    "Network is unreachable.",
    "Network dropped connection on reset.",
    "Software caused connection abort.",
    "Connection reset by peer.",
    "No buffer space available.",
    "Socket is already connected.",
    "Socket is not connected.",
    "Cannot send after socket shutdown.",
    "Connection timed out.",
    "Connection refused.",
    "Host is down.",
    "No route to host.",
    "Too many processes.",
    "Network subsystem is unavailable.",
    "Winsock.dll version out of range.",
    "Successful WSAStartup not yet performed.",
    "Graceful shutdown in progress.",
    "Class type not found.",
    "Host not found.",
    "Nonauthoritative host not found.",
    "This is a nonrecoverable error.",
    "Valid name, no data record of requested type.",
};
// Ties the table length to ErrorNoData + 1, so ErrorAsString may index any code it lets through;
// adding a code without a message stops the build.
static_assert(sizeof(ErrorMessages) / sizeof(ErrorMessages[0]) == Win360Socket::ErrorNoData + 1,
              "one message per engine error code");

// Both names are tested because some systems give them different values.
bool IsWouldBlock(int err) {
    return err == EAGAIN || err == EWOULDBLOCK;
}

}  // namespace

// sock_ 0 means not open; blocking matches the mode a fresh socket starts in.
Win360Socket::Win360Socket() : error_(ErrorNone), sock_(0), isBlocking_(true), isBound_(false) {}

// Destroying an open socket closes it, including Close's shutdown step.
Win360Socket::~Win360Socket() {
    if (IsOpen()) {
        Close();
    }
}

// BSD sockets need no start-up call; the flag keeps the process set-up's contract.
void Win360Socket::InitNetwork() {
    networkInitialized.store(true);
}

bool Win360Socket::IsNetworkInitialized() {
    return networkInitialized.load();
}

// Several errno values collapse into one code (EACCES and EPERM, EMFILE and ENFILE, ENOBUFS and
// ENOMEM, EPIPE and ESHUTDOWN), EBADF counts as not a socket, errno 0 gives ErrorNone, and
// anything unlisted is ErrorUnknown.
Win360Socket::ErrorCode Win360Socket::ErrnoToErrorCode(int err) {
    switch (err) {
        case 0: return ErrorNone;
        case EINTR: return ErrorInterrupted;
        case EACCES:
        case EPERM: return ErrorPermissionDenied;
        case EFAULT: return ErrorBadAddress;
        case EINVAL: return ErrorInvalidArgument;
        case EMFILE:
        case ENFILE: return ErrorTooManyOpenFiles;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return ErrorWouldBlock;
        case EINPROGRESS: return ErrorInProgress;
        case EALREADY: return ErrorAlreadyInProgress;
        case ENOTSOCK:
        case EBADF: return ErrorNotASocket;
        case EDESTADDRREQ: return ErrorDestAddrRequired;
        case EMSGSIZE: return ErrorMsgTooLong;
        case EPROTOTYPE: return ErrorInvalidProtocol;
        case ENOPROTOOPT: return ErrorBadProtocolOption;
        case EPROTONOSUPPORT: return ErrorProtocolNotSupported;
        case ESOCKTNOSUPPORT: return ErrorSocketTypeNotSupported;
        case EOPNOTSUPP: return ErrorOperationNotSupported;
        case EPFNOSUPPORT: return ErrorProtFamilyNotSupported;
        case EAFNOSUPPORT: return ErrorAddrFamilyNotSupported;
        case EADDRINUSE: return ErrorAddrInUse;
        case EADDRNOTAVAIL: return ErrorAddrNotAvailable;
        case ENETDOWN: return ErrorNetDown;
        case ENETUNREACH: return ErrorNetUnreachable;
        case ENETRESET: return ErrorNetReset;
        case ECONNABORTED: return ErrorConnectionAborted;
        case ECONNRESET: return ErrorConnectionReset;
        case ENOBUFS:
        case ENOMEM: return ErrorNoBufferSpace;
        case EISCONN: return ErrorIsConnected;
        case ENOTCONN: return ErrorNotConnected;
        // Linux reports a send on a socket shut down for writing as a broken pipe.
        case EPIPE:
        case ESHUTDOWN: return ErrorIsShutdown;
        case ETIMEDOUT: return ErrorIsTimedOut;
        case ECONNREFUSED: return ErrorConnectionRefused;
        case EHOSTDOWN: return ErrorHostDown;
        case EHOSTUNREACH: return ErrorHostUnreachable;
        case EUSERS: return ErrorTooManyProcesses;
        default: return ErrorUnknown;
    }
}

String Win360Socket::ErrorAsString(int32_t code) {
    // Codes outside 0..ErrorNoData print a notice and yield an empty string instead of indexing
    // the table.
    if (code < 0 || code > ErrorNoData) {
        Print("Win360Socket::ErrorAsString(): unhandled error code!");
        return String();
    }
    return String(ErrorMessages[code]);
}

String Win360Socket::GetErrorString() const {
    return ErrorAsString(error_);
}

void Win360Socket::SetToLastError() {
    // Reads errno, so it must run right after the failing call, before anything else can change
    // errno.
    error_ = ErrnoToErrorCode(errno);
}

bool Win360Socket::Open(int32_t protocol) {
    ClearError();
    int type;
    int proto;
    switch (protocol) {
        case TCP:
            type = SOCK_STREAM;
            proto = IPPROTO_TCP;
            break;
        case UDP:
            type = SOCK_DGRAM;
            proto = IPPROTO_UDP;
            break;
        default:
            ::Error("Invalid socket type!");
    }
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started through exec.
    int sock = socket(AF_INET, type | SOCK_CLOEXEC, proto);
    if (sock < 0) {
        SetToLastError();
        return false;
    }
    if (sock == 0) {
        // Handle 0 means "not open": move a socket that got descriptor 0 (standard input
        // closed) to another descriptor.
        int moved = fcntl(sock, F_DUPFD_CLOEXEC, 1);
        // errno from fcntl is saved across close, which may overwrite it, so a failure reports why
        // the move failed; F_DUPFD_CLOEXEC with 1 picks the lowest free descriptor from 1 up.
        int savedErrno = errno;
        close(sock);
        if (moved < 0) {
            errno = savedErrno;
            SetToLastError();
            return false;
        }
        sock = moved;
    }
    sock_ = sock;
    return true;
}

void Win360Socket::Close() {
    ClearError();
    // A socket is shut down first only when IsConnected reports it writable; a not-connected
    // answer from shutdown is expected and is not printed.
    if (IsConnected()) {
        if (shutdown(Handle(), SHUT_RDWR) != 0) {
            SetToLastError();
            if (error_ != ErrorNotConnected) {
                Print("Win360Socket::Close(): shutdown() failed with '%s'.\n", GetErrorString().AsCharPtr());
            }
        }
    }
    // close runs either way, and sock_ goes back to 0 even when close reported an error, so the
    // object does not keep using the old handle.
    if (close(Handle()) != 0) {
        SetToLastError();
        Print("Win360Socket::Close(): closesocket() failed with '%s'.\n", GetErrorString().AsCharPtr());
    }
    sock_ = 0;
}

void Win360Socket::SetBoolOption(int32_t option, bool value) {
    ClearError();
    // TCP_NODELAY is the one option handled at the TCP level; every other option number goes to
    // the socket level, so callers pass the system's SO_ constants.
    int level = option == TCP_NODELAY ? IPPROTO_TCP : SOL_SOCKET;
    // The flag is passed as a 32-bit 0 or 1.
    int32_t v = value ? 1 : 0;
    if (setsockopt(Handle(), level, option, &v, sizeof(v)) != 0) {
        SetToLastError();
        Print("Win360Socket::SetBoolOption(): setsockopt() failed with '%s'.\n", GetErrorString().AsCharPtr());
    }
}

bool Win360Socket::GetBoolOption(int32_t option) {
    ClearError();
    int level = option == TCP_NODELAY ? IPPROTO_TCP : SOL_SOCKET;
    int32_t v = 0;
    socklen_t size = sizeof(v);
    if (getsockopt(Handle(), level, option, &v, &size) != 0) {
        SetToLastError();
        Print("Win360Socket::GetBoolOption(): getsockopt() failed with '%s'.\n", GetErrorString().AsCharPtr());
        // A failure returns false, the same as an option that is off; error_ tells the two apart.
        return false;
    }
    return v != 0;
}

void Win360Socket::SetIntOption(int32_t option, int32_t value) {
    ClearError();
    if (setsockopt(Handle(), SOL_SOCKET, option, &value, sizeof(value)) != 0) {
        SetToLastError();
        Print("Win360Socket::SetIntOption(): setsockopt() failed with '%s'.\n", GetErrorString().AsCharPtr());
    }
}

int32_t Win360Socket::GetIntOption(int32_t option) {
    ClearError();
    int32_t v = 0;
    socklen_t size = sizeof(v);
    if (getsockopt(Handle(), SOL_SOCKET, option, &v, &size) != 0) {
        SetToLastError();
        Print("Win360Socket::GetIntOption(): getsockopt() failed with '%s'.\n", GetErrorString().AsCharPtr());
        // A failure returns 0; error_ tells it apart from an option that really is 0.
        return 0;
    }
    return v;
}

void Win360Socket::SetBlocking(bool blocking) {
    ClearError();
    // FIONBIO turns non-blocking mode on for a nonzero value, hence the inversion:
    // SetBlocking(false) passes 1.
    int nonBlocking = blocking ? 0 : 1;
    if (ioctl(Handle(), FIONBIO, &nonBlocking) != 0) {
        SetToLastError();
        Print("Win360Socket::SetBlocking(): ioctlsocket() failed with '%s'.\n", GetErrorString().AsCharPtr());
    }
    // Connect, Recv and Accept read this flag.
    isBlocking_ = blocking;
}

bool Win360Socket::Bind() {
    ClearError();
    // Binds to the record held in addr_, so the address must be set before calling this.
    const sockaddr_in& addr = addr_.GetSockAddr();
    if (bind(Handle(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        SetToLastError();
        Print("Win360Socket::Bind(): bind() failed with '%s'!\n", GetErrorString().AsCharPtr());
        return false;
    }
    isBound_ = true;
    return true;
}

bool Win360Socket::Listen() {
    ClearError();
    // SOMAXCONN asks for the largest backlog the system allows.
    if (listen(Handle(), SOMAXCONN) != 0) {
        SetToLastError();
        Print("Win360Socket::Listen(): listen() failed with '%s'!\n", GetErrorString().AsCharPtr());
        return false;
    }
    return true;
}

bool Win360Socket::Accept(RefPtr<Net::Socket>& outSocket) {
    ClearError();
    // Cleared first so the caller holds null after any failure.
    outSocket = nullptr;
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof(peer));
    socklen_t size = sizeof(peer);
    // accept4 fills in the peer's address, which becomes the new socket's address.
    int sock = accept4(Handle(), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (sock < 0) {
        SetToLastError();
        Print("Win360Socket::Accept(): accept() failed with '%s'!\n", GetErrorString().AsCharPtr());
        return false;
    }
    RefPtr<Net::Socket> socket = Net::Socket::Create();
    socket->SetAddress(IpAddress(peer));
    // The descriptor is set before SetBlocking, which issues its ioctl on it; the new socket takes
    // the listener's blocking mode.
    socket->SetSock(sock);
    socket->SetBlocking(isBlocking_);
    outSocket = socket;
    return true;
}

Win360Socket::Result Win360Socket::Connect() {
    ClearError();
    const sockaddr_in& addr = addr_.GetSockAddr();
    // A zero result means the socket connected at once.
    if (connect(Handle(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) {
        return Success;
    }
    int err = errno;
    if (!isBlocking_) {
        // A non-blocking connect on BSD sockets reports "in progress" where the original
        // interface reported "would block".
        if (IsWouldBlock(err) || err == EINPROGRESS || err == EALREADY) {
            return WouldBlock;
        }
        // A later Connect on a socket whose connection has finished gets EISCONN, so a caller can
        // repeat Connect until it stops returning WouldBlock: the first call gets EINPROGRESS and
        // returns WouldBlock, calls made while pending get EALREADY and also return WouldBlock,
        // and the first call after completion gets EISCONN and returns Success.
        if (err == EISCONN) {
            return Success;
        }
    }
    // On a blocking socket every failure, EISCONN included, is reported as an error.
    error_ = ErrnoToErrorCode(err);
    Print("Win360Socket::Connect(): connect() failed with '%s'!\n", GetErrorString().AsCharPtr());
    return Error;
}

int Win360Socket::PollNow(short events) {
    pollfd p;
    p.fd = Handle();
    p.events = events;
    p.revents = 0;
    // A timeout of 0 makes poll report only the current state, without waiting.
    int n = poll(&p, 1, 0);
    if (n < 0) {
        return -1;
    }
    // Returns 1 only when a requested event is present, so POLLERR or POLLHUP on their own give 0;
    // on -1, errno is left for the caller's SetToLastError.
    return (n > 0 && (p.revents & events) != 0) ? 1 : 0;
}

bool Win360Socket::IsConnected() {
    // A socket that is writable right now counts as connected; nothing waits for a pending
    // connect.
    int r = PollNow(POLLOUT);
    if (r < 0) {
        SetToLastError();
        Print("Win360Socket::IsConnected(): select() failed with '%s'!\n", GetErrorString().AsCharPtr());
        return false;
    }
    return r > 0;
}

bool Win360Socket::HasRecvData() {
    // Readable includes end of stream, after which Recv returns Closed.
    int r = PollNow(POLLIN);
    if (r < 0) {
        SetToLastError();
        Print("Win360Socket::HasRecvData(): select() failed with '%s'!\n", GetErrorString().AsCharPtr());
        return false;
    }
    return r > 0;
}

Win360Socket::Result Win360Socket::Send(const void* buf, size_t numBytes, size_t& bytesSent) {
    ClearError();
    bytesSent = 0;
    // No SIGPIPE: a send on a dead connection reports an error instead of ending the process.
    ssize_t n = send(Handle(), buf, numBytes, MSG_NOSIGNAL);
    // Any non-negative count is Success, even one smaller than numBytes, so callers loop on
    // bytesSent to send the rest.
    if (n >= 0) {
        bytesSent = static_cast<size_t>(n);
        return Success;
    }
    int err = errno;
    // A would-block answer returns without setting error_ or printing.
    if (IsWouldBlock(err)) {
        return WouldBlock;
    }
    error_ = ErrnoToErrorCode(err);
    Print("Win360Socket::Send(): send() failed with '%s'\n", GetErrorString().AsCharPtr());
    return Error;
}

Win360Socket::Result Win360Socket::Recv(void* buf, size_t bufSize, size_t& bytesReceived) {
    ClearError();
    bytesReceived = 0;
    ssize_t n = recv(Handle(), buf, bufSize, 0);
    // A zero-byte read is reported as Closed, because the peer has ended the stream.
    if (n == 0) {
        return Closed;
    }
    if (n > 0) {
        bytesReceived = static_cast<size_t>(n);
        return Success;
    }
    int err = errno;
    // EMSGSIZE is treated as a full buffer: Success with bytesReceived equal to bufSize.
    if (err == EMSGSIZE) {
        bytesReceived = bufSize;
        return Success;
    }
    // Only a socket marked non-blocking turns EAGAIN into WouldBlock; on a blocking socket, as
    // after a receive timeout, EAGAIN is reported as an error.
    if (IsWouldBlock(err) && !isBlocking_) {
        return WouldBlock;
    }
    error_ = ErrnoToErrorCode(err);
    Print("Win360Socket::Recv(): recv() failed with '%s'\n", GetErrorString().AsCharPtr());
    return Error;
}

Win360Socket::Result Win360Socket::SendTo(const void*, size_t, uint32_t, uint16_t, size_t&) {
    ::Error("Win360Socket::SendTo(): IMPLEMENT ME!");
}

Win360Socket::Result Win360Socket::RecvFrom(void*, size_t, uint32_t, uint16_t, size_t&) {
    ::Error("Win360Socket::RecvFrom(): IMPLEMENT ME!");
}

}  // namespace Win360
