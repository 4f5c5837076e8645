// The URI forms of IpAddress live here: the foundation library holds IpAddress but
// knows nothing of URIs.
#include <cstdlib>

#include "foundation/net/ipaddress.h"
#include "io/uri.h"

IpAddress::IpAddress(const IO::URI& uri) : IpAddress() { ExtractFromUri(uri); }

void IpAddress::ExtractFromUri(const IO::URI& uri) {
    SetHostName(uri.Host().IsEmpty() ? String("localhost") : uri.Host());
    if (!uri.Port().IsEmpty()) SetPort(static_cast<uint16_t>(std::atoi(uri.Port().AsCharPtr())));
}
