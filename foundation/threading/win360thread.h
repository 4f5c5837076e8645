// Named engine thread: Start returns once the new thread has its intern table and name
// in place; DoWork is its body; Stop asks it to end, wakes it and waits for it.
// Threading::Thread is the portable class that engine threads derive from.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/threading/event.h"
#include "foundation/util/string.h"

namespace Platform {
struct KernelThread;
}

namespace Win360 {

class Win360Thread : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Win360Thread)
public:
    enum Priority { Low = 0, Normal = 1, High = 2 };

    Win360Thread();
    /// Stops a running thread first. A subclass whose DoWork needs its own WakeUp must stop
    /// the thread in its own destructor, while its part of the object still exists.
    ~Win360Thread() override;

    /// Starts the thread; returns after it has named itself and set up its intern table.
    /// False when the system could not create the thread.
    bool Start();
    /// Signals the stop request, wakes the thread and waits until it has ended.
    void Stop();
    /// Whether the thread was started and has not returned from its body yet.
    bool IsRunning() const;

    /// Wakes a DoWork loop so that it sees a stop request. Empty here.
    virtual void WakeUp() {}
    /// The body of the thread. Empty here.
    virtual void DoWork() {}

    void SetPriority(int32_t priority) { priority_ = priority; }
    int32_t GetPriority() const { return priority_; }
    /// Stack size in bytes.
    void SetStackSize(int32_t bytes) { stackSize_ = bytes; }
    int32_t GetStackSize() const { return stackSize_; }
    /// Set by the owner before Start.
    void SetName(const String& name) { name_ = name; }
    const String& GetName() const { return name_; }
    /// Preferred core, recorded only (-1: any).
    void SetCoreId(int32_t coreId) { coreId_ = coreId; }
    int32_t GetCoreId() const { return coreId_; }

    /// The calling thread's id.
    static uint32_t GetMyThreadId();
    /// Stores the name pointer in the calling thread's entry and gives the kernel a
    /// shortened copy. The text must outlive the thread's use of it.
    static void SetMyThreadName(const char* name);
    /// The name stored for the calling thread, null when none was set.
    static const char* GetMyThreadName();

protected:
    /// For the thread itself: whether Stop has been called (consumes the request).
    bool ThreadStopRequested() { return stopEvent_.Peek(); }

private:
    static void ThreadEntry(void* self);

    Platform::KernelThread* thread_ = nullptr;
    Threading::Event startedEvent_;
    Threading::Event stopEvent_;
    int32_t priority_ = Normal;
    int32_t stackSize_ = 16384;
    String name_;
    int32_t coreId_ = -1;
    // Set by the thread when its body has returned (the exit code is then readable).
    std::atomic<bool> finished_{false};
};

}  // namespace Win360
