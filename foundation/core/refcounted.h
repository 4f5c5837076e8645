// Base of every registered class: a reference count that any thread may change, and the
// class's type record. Objects live on the Object Heap and are destroyed by the Release
// that drops the count to zero; owners hold them through RefPtr.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "foundation/core/rtti.h"

namespace Core {

class RefCounted {
public:
    /// The class record; every registered class declares its own (VANTRIS_DECLARE_CLASS).
    static Rtti RTTI;
    static void* operator new(size_t size);
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void* block);
    static void operator delete(void*, void*) noexcept {}
    static RefCounted* Create();
    static RefCounted* CreateInstance();
    static bool RegisterClass();

    RefCounted() : refCount_(0) {}
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    /// The class's own record; overridden by every registered class.
    virtual Rtti* GetTypeRecord() const;
    virtual ~RefCounted() {}

    void AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }
    /// Drops one reference; the release that takes the count from 1 to 0 destroys the object.
    /// Inline: only the locked decrement sits on the caller's path, destruction stays out
    /// of line.
    void Release() {
        // Only the thread whose decrement took the count from 1 to 0 destroys the object;
        // the acquire half makes every other thread's writes visible to the destructor.
        if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
    }
    int32_t GetRefCount() const { return refCount_.load(std::memory_order_relaxed); }
    /// Whether this object's class is `other` or derives from it.
    bool IsA(const Rtti& other) const { return GetTypeRecord()->IsDerivedFrom(other); }

private:
    /// Runs the deleting destructor; called by the last Release.
    void Destroy();

    std::atomic<int32_t> refCount_;
};

}  // namespace Core
