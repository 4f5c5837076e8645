/*
 * Implements IpAddress over the BSD resolver. A host name becomes an IPv4 address through the
 * special names, dotted parsing or getaddrinfo, and the dotted text is rebuilt from the stored
 * bytes after each change of address. The setters keep hostName_, addrAsString_ and addr_ in step,
 * except SetPort, which touches only the record. The constructors in this file other than the copy
 * constructor go through the default one, which starts the sockets interface when that has not
 * happened yet.
 */
#include "foundation/net/ipaddress.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/net/socket.h"
#include "foundation/util/array.h"

static_assert(sizeof(sockaddr_in) == 16, "the socket address record is 16 bytes");

namespace {

// Every IPv4 address that the resolver gives for the name, in its order.
bool ResolveAll(const char* name, Array<in_addr>& out) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    // Only IPv4 entries are asked for; the loop still checks the family before reading each record
    // as sockaddr_in.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) {
        return false;
    }
    for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr != nullptr) {
            out.Append(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr);
        }
    }
    freeaddrinfo(list);
    // Entries are appended, so an answer with no usable IPv4 entry fails just like a lookup error.
    return !out.IsEmpty();
}

}  // namespace

IpAddress::IpAddress() {
    if (!Win360::Win360Socket::IsNetworkInitialized()) {
        Win360::Win360Socket::InitNetwork();
    }
    std::memset(&addr_, 0, sizeof(addr_));
    addr_.sin_family = AF_INET;
}

IpAddress::IpAddress(const String& hostName, uint16_t port) : IpAddress() {
    SetHostName(hostName);
    SetPort(port);
}

IpAddress::IpAddress(const sockaddr_in& addr) : IpAddress() {
    SetSockAddr(addr);
}

// Copies all three fields directly, without the network start-up check that the delegating
// constructors run.
IpAddress::IpAddress(const IpAddress& rhs)
    : hostName_(rhs.hostName_), addrAsString_(rhs.addrAsString_) {
    std::memcpy(&addr_, &rhs.addr_, sizeof(addr_));
}

IpAddress& IpAddress::operator=(const IpAddress& rhs) {
    if (this != &rhs) {
        hostName_ = rhs.hostName_;
        addrAsString_ = rhs.addrAsString_;
        std::memcpy(&addr_, &rhs.addr_, sizeof(addr_));
    }
    return *this;
}

void IpAddress::SetHostName(const String& hostName) {
    hostName_ = hostName;
    GetHostAddr(hostName, addr_.sin_addr);
    UpdateAddrText();
}

void IpAddress::SetPort(uint16_t port) {
    addr_.sin_port = htons(port);
}

uint16_t IpAddress::GetPort() const {
    return ntohs(addr_.sin_port);
}

void IpAddress::SetSockAddr(const sockaddr_in& addr) {
    std::memcpy(&addr_, &addr, sizeof(addr_));
    UpdateAddrText();
    hostName_ = addrAsString_;
}

void IpAddress::UpdateAddrText() {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&addr_.sin_addr.s_addr);
    addrAsString_.Format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

bool IpAddress::GetHostAddr(const String& hostName, in_addr& outAddr) {
    // Cleared first, so every failure path below leaves address 0.
    outAddr.s_addr = 0;
    if (hostName == "any") {
        outAddr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (hostName == "broadcast") {
        outAddr.s_addr = htonl(INADDR_BROADCAST);
        return true;
    }
    bool inetSelf = hostName == "inetself";
    if (inetSelf || hostName == "self") {
        char localName[512];
        if (gethostname(localName, sizeof(localName)) != 0) {
            return false;
        }
        // Forces termination, because gethostname need not terminate a truncated name.
        localName[sizeof(localName) - 1] = 0;
        Array<in_addr> addrs;
        if (!ResolveAll(localName, addrs)) {
            return false;
        }
        // "self" takes the first address; "inetself" takes the first one IsInetAddr accepts and
        // falls back to the first when none is public.
        outAddr = addrs[0];
        if (inetSelf) {
            for (int32_t i = 0; i < addrs.Size(); i++) {
                if (IsInetAddr(addrs[i])) {
                    outAddr = addrs[i];
                    break;
                }
            }
        }
        return true;
    }
    // Only text made of digits and dots goes to inet_aton; anything else, including a name that
    // merely starts with digits, goes to the resolver.
    if (hostName.ContainsOnly(".0123456789")) {
        // Malformed dotted text is a failure (address 0), not the broadcast address.
        in_addr parsed;
        if (inet_aton(hostName.AsCharPtr(), &parsed) == 0) {
            return false;
        }
        outAddr = parsed;
        return true;
    }
    Array<in_addr> addrs;
    if (!ResolveAll(hostName.AsCharPtr(), addrs)) {
        return false;
    }
    outAddr = addrs[0];
    return true;
}

bool IpAddress::IsInetAddr(const in_addr& addr) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&addr.s_addr);
    if (b[0] == 10 && b[1] <= 254) return false;
    if (b[0] == 172 && b[1] >= 16 && b[1] <= 31) return false;
    if (b[0] == 192 && b[1] == 168 && b[2] <= 254) return false;
    return b[0] < 224;
}
