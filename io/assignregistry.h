// IO::AssignRegistry: the process-wide table of assigns, named path prefixes such as
// "export:" that resolve, pass by pass, to a "file:///" path. Shared by the IO servers of
// all threads; every operation holds the registry's own recursive lock. Names and values
// are case-sensitive and stored unresolved.
#pragma once

#include <atomic>

#include "foundation/core/rttimacros.h"
#include "foundation/threading/criticalsection.h"
#include "foundation/util/array.h"
#include "foundation/util/hashtable.h"
#include "foundation/util/string.h"
#include "io/assign.h"
#include "io/uri.h"

namespace IO {

class AssignRegistry : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(AssignRegistry)

    /// Publishes the process-wide instance.
    AssignRegistry();
    /// Discards when still valid and clears the instance.
    ~AssignRegistry() override;

    static AssignRegistry* Instance() { return instance_.load(std::memory_order_acquire); }
    static bool HasInstance() { return Instance() != nullptr; }

    /// Valid, then the system assigns, then the standard assigns.
    void Setup();
    /// Removes every assign; not valid afterwards.
    void Discard();
    bool IsValid() const { return isValid_; }

    /// Defines the assign, replacing one of the same name.
    void SetAssign(const Assign& assign);
    bool HasAssign(const String& name) const;
    /// A copy of the value; the empty text for a name that is not defined.
    String GetAssign(const String& name) const;
    /// Removes the assign (nothing happens for a name that is not defined).
    void ClearAssign(const String& name);
    /// Every assign, bucket by bucket, each bucket sorted by name.
    Array<Assign> GetAllAssigns() const;

    /// Replaces a leading defined assign name and ":" by its value until the text starts
    /// with no defined name; then "\" becomes "/" and trailing "/" are dropped. A chain of
    /// more than MaxResolvePasses passes (a cycle) is cut off with a warning.
    String ResolveAssignsInString(const String& text) const;
    /// The URI printed, resolved and parsed again.
    URI ResolveAssigns(const URI& uri) const;

    /// "home", "bin", "temp", "appdata", "user", "programs" from the file-system wrapper.
    void SetupSystemAssigns();
    /// The engine's folder layout under "root" (the core server's root directory).
    void SetupStandardAssigns();

    static constexpr int32_t MaxResolvePasses = 64;

private:
    static std::atomic<AssignRegistry*> instance_;

    bool isValid_;
    mutable Threading::CriticalSection lock_;
    HashTable<String, String> assigns_;
};

}  // namespace IO
