#include "foundation/threading/win360thread.h"

#include "foundation/threading/alternatesignalstack.h"
#include "foundation/util/interntable.h"
#include "platform/kernelthread.h"

VANTRIS_IMPLEMENT_CLASS(Win360::Win360Thread, "THRD", Core::RefCounted)

namespace Win360 {

namespace {
// The calling thread's name entry of the per-thread table.
thread_local const char* myThreadName = nullptr;
}  // namespace

Win360Thread::Win360Thread() = default;

Win360Thread::~Win360Thread() {
    if (IsRunning()) Stop();
    // A thread whose body ended by itself still has to be joined.
    if (thread_ != nullptr) {
        Platform::JoinKernelThread(thread_);
        thread_ = nullptr;
    }
}

bool Win360Thread::Start() {
    finished_.store(false);
    thread_ = Platform::StartKernelThread(&Win360Thread::ThreadEntry, this,
                                          stackSize_ > 0 ? static_cast<size_t>(stackSize_) : 0);
    if (thread_ == nullptr) {
        Warning("Thread '%s' could not be started\n", name_.AsCharPtr());
        return false;
    }
    startedEvent_.Wait();
    return true;
}

void Win360Thread::ThreadEntry(void* self) {
    auto* thread = static_cast<Win360Thread*>(self);
    // Applied by the thread itself before anything runs, in place of a suspended start.
    if (thread->priority_ == Low) Platform::SetCurrentThreadPriorityStep(-1);
    if (thread->priority_ == High) Platform::SetCurrentThreadPriorityStep(1);
    {
        // A stack overflow on this thread must still reach the crash-dump handler.
        Threading::AlternateSignalStack signalStack;
        InternTable internTable;
        SetMyThreadName(thread->name_.AsCharPtr());
        thread->startedEvent_.Signal();
        thread->DoWork();
    }
    myThreadName = nullptr;
    thread->finished_.store(true);
}

void Win360Thread::Stop() {
    if (thread_ == nullptr) return;
    stopEvent_.Signal();
    WakeUp();
    Platform::JoinKernelThread(thread_);
    thread_ = nullptr;
}

bool Win360Thread::IsRunning() const { return thread_ != nullptr && !finished_.load(); }

uint32_t Win360Thread::GetMyThreadId() { return Platform::CurrentKernelThreadId(); }

void Win360Thread::SetMyThreadName(const char* name) {
    myThreadName = name;
    Platform::SetKernelThreadName(name);
}

const char* Win360Thread::GetMyThreadName() { return myThreadName; }

}  // namespace Win360
