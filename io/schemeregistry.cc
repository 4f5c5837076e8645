/*
 * Holds the process-wide map from scheme text to stream class, every public method except
 * construction and destruction working under the one lock_. The constructor publishes the newest
 * registry as the instance; the destructor clears it only while it still names this object. Setup
 * marks the registry valid and maps "file" to FileStream, Discard empties the map, and lookups
 * give the stored class or null.
 */
#include "io/schemeregistry.h"

#include "foundation/threading/scopedlock.h"
#include "io/filestream.h"

VANTRIS_IMPLEMENT_CLASS(IO::SchemeRegistry, "SCRG", Core::RefCounted)

namespace IO {

std::atomic<SchemeRegistry*> SchemeRegistry::instance_{nullptr};

namespace {

// Removes the pair at `index`, keeping the order of the others (the map has no erase).
void RemoveIndex(SortedMap<String, const Rtti*>& map, int32_t index) {
    // Example: schemes file and zip with index 0 leave a map holding only zip.
    SortedMap<String, const Rtti*> rest;
    for (int32_t i = 0; i < map.Size(); i++) {
        if (i != index) rest.Add(map.KeyAtIndex(i), map.ValueAtIndex(i));
    }
    map = rest;
}

}  // namespace

SchemeRegistry::SchemeRegistry() : isValid_(false) { instance_.store(this, std::memory_order_release); }

SchemeRegistry::~SchemeRegistry() {
    if (IsValid()) Discard();
    SchemeRegistry* self = this;
    // Clears the instance only if it still points here, so destroying an older registry keeps a
    // newer one published.
    instance_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void SchemeRegistry::Setup() {
    Threading::ScopedLock lock(lock_);
    isValid_ = true;
    SetupStandardSchemes();
}

void SchemeRegistry::Discard() {
    Threading::ScopedLock lock(lock_);
    schemes_.Clear();
    isValid_ = false;
}

bool SchemeRegistry::IsValid() const {
    Threading::ScopedLock lock(lock_);
    return isValid_;
}

void SchemeRegistry::SetupStandardSchemes() {
    // Setup calls this while holding lock_, and RegisterUriScheme locks again, so one thread
    // enters the lock up to three times.
    Threading::ScopedLock lock(lock_);
    RegisterUriScheme("file", FileStream::RTTI);
}

void SchemeRegistry::RegisterUriScheme(const String& scheme, const Rtti& streamClass) {
    Threading::ScopedLock lock(lock_);
    const int32_t index = schemes_.FindIndex(scheme);
    // Removing first leaves exactly one entry for the scheme, the new class.
    if (index != -1) RemoveIndex(schemes_, index);
    schemes_.Add(scheme, &streamClass);
}

void SchemeRegistry::UnregisterUriScheme(const String& scheme) {
    Threading::ScopedLock lock(lock_);
    const int32_t index = schemes_.FindIndex(scheme);
    if (index != -1) RemoveIndex(schemes_, index);
}

bool SchemeRegistry::IsUriSchemeRegistered(const String& scheme) const {
    Threading::ScopedLock lock(lock_);
    return schemes_.Contains(scheme);
}

const Rtti* SchemeRegistry::GetStreamClassByUriScheme(const String& scheme) const {
    Threading::ScopedLock lock(lock_);
    const int32_t index = schemes_.FindIndex(scheme);
    return index == -1 ? nullptr : schemes_.ValueAtIndex(index);
}

Array<String> SchemeRegistry::GetAllRegisteredUriSchemes() const {
    Threading::ScopedLock lock(lock_);
    Array<String> result;
    for (int32_t i = 0; i < schemes_.Size(); i++) result.Append(schemes_.KeyAtIndex(i));
    return result;
}

}  // namespace IO
