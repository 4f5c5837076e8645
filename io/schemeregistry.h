// IO::SchemeRegistry: the process-wide table from URI scheme ("file", "zip") to the stream
// class that serves it. The IO server picks the class of a URI's scheme when it creates a
// stream; the archive file system registers "zip". Every operation holds the registry's lock.
#pragma once

#include <atomic>

#include "foundation/core/rttimacros.h"
#include "foundation/threading/criticalsection.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"

namespace IO {

class SchemeRegistry : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(SchemeRegistry)

    /// Publishes the process-wide instance.
    SchemeRegistry();
    /// Discards when still valid and clears the instance.
    ~SchemeRegistry() override;

    static SchemeRegistry* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

    /// Valid, then the standard schemes.
    void Setup();
    /// Removes every scheme; not valid afterwards.
    void Discard();
    bool IsValid() const;

    /// Registers "file" -> IO::FileStream.
    void SetupStandardSchemes();
    /// Maps the scheme (case-sensitive) to the stream class, replacing an earlier mapping.
    void RegisterUriScheme(const String& scheme, const Rtti& streamClass);
    /// Nothing happens for a scheme that is not registered.
    void UnregisterUriScheme(const String& scheme);
    bool IsUriSchemeRegistered(const String& scheme) const;
    /// The stream class of the scheme; null when the scheme is not registered.
    const Rtti* GetStreamClassByUriScheme(const String& scheme) const;
    /// Every registered scheme in sorted order.
    Array<String> GetAllRegisteredUriSchemes() const;

private:
    static std::atomic<SchemeRegistry*> instance_;

    mutable Threading::CriticalSection lock_;
    SortedMap<String, const Rtti*> schemes_;
    bool isValid_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::SchemeRegistry);
