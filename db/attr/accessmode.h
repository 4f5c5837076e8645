// Attr::AccessMode: whether an attribute may be written. Attribute tables list their
// read-write columns separately; debug output writes "ro" and "rw".
#pragma once

#include <cstdint>

namespace Attr {

enum AccessMode : int32_t {
    ReadOnly = 0,
    ReadWrite = 1,
};

}  // namespace Attr
