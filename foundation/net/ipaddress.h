// IpAddress: an IPv4 address with port, set from a host name (including the special names
// "any", "broadcast", "self" and "inetself"), a dotted address or a raw socket address.
// Holds the name it was set from, the dotted text and the 16-byte socket address record.
#pragma once

#include <cstdint>
#include <netinet/in.h>

#include "foundation/util/string.h"

namespace IO {
class URI;
}

class IpAddress {
public:
    /// Empty texts, zero address with the Internet family; starts the sockets interface
    /// when that has not happened yet.
    IpAddress();
    /// SetHostName, then SetPort.
    IpAddress(const String& hostName, uint16_t port);
    /// ExtractFromUri. Defined in the IO library, which owns URIs.
    explicit IpAddress(const IO::URI& uri);
    /// From a raw socket address record.
    explicit IpAddress(const sockaddr_in& addr);
    IpAddress(const IpAddress& rhs);
    IpAddress& operator=(const IpAddress& rhs);

    /// Host name from the URI's host ("localhost" when empty), port from its port part
    /// when that is not empty. Defined in the IO library.
    void ExtractFromUri(const IO::URI& uri);
    /// Resolves the name; an unresolvable name leaves the address 0 ("0.0.0.0").
    void SetHostName(const String& hostName);
    const String& GetHostName() const { return hostName_; }
    /// The dotted "%d.%d.%d.%d" text of the address.
    const String& GetHostAddr() const { return addrAsString_; }
    /// Port in host byte order (stored in network order).
    void SetPort(uint16_t port);
    uint16_t GetPort() const;
    /// Copies the record; host name and address text both become the dotted address.
    void SetSockAddr(const sockaddr_in& addr);
    const sockaddr_in& GetSockAddr() const { return addr_; }

    /// Resolves a host name to an IPv4 address in network byte order (0 when it fails).
    static bool GetHostAddr(const String& hostName, in_addr& outAddr);
    /// Whether the four address bytes b0.b1.b2.b3 form a public Internet address.
    static bool IsInetAddr(const in_addr& addr);

private:
    void UpdateAddrText();

    String hostName_;
    String addrAsString_;
    sockaddr_in addr_;
};
