#include "platform/kernelthread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace Platform {

namespace Detail {
uint32_t QueryKernelThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }
}  // namespace Detail

struct KernelThread {
    pthread_t handle;
    KernelThreadRoutine routine;
    void* argument;
};

namespace {
void* ThreadTrampoline(void* raw) {
    auto* thread = static_cast<KernelThread*>(raw);
    thread->routine(thread->argument);
    return nullptr;
}

size_t RoundUp(size_t value, size_t step) { return (value + step - 1) / step * step; }
}  // namespace

KernelThread* StartKernelThread(KernelThreadRoutine routine, void* argument, size_t stackBytes) {
    auto* thread = new (std::nothrow) KernelThread{{}, routine, argument};
    if (thread == nullptr) return nullptr;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Small stack sizes were a commit size on the platform the engine comes from, with a
    // reserve of at least 1 MB; reserve the same here so deep call chains do not overflow.
    const size_t megabyte = 1024 * 1024;
    size_t size = stackBytes < megabyte ? megabyte : RoundUp(stackBytes, megabyte);
    pthread_attr_setstacksize(&attributes, size);
    int rc = pthread_create(&thread->handle, &attributes, ThreadTrampoline, thread);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void JoinKernelThread(KernelThread* thread) {
    if (thread == nullptr) return;
    pthread_join(thread->handle, nullptr);
    delete thread;
}

void SetKernelThreadName(const char* name) {
    char shortName[16];
    std::strncpy(shortName, name != nullptr ? name : "", sizeof(shortName) - 1);
    shortName[sizeof(shortName) - 1] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}

void GetKernelThreadName(char* buffer, size_t size) {
    if (size == 0) return;
    if (pthread_getname_np(pthread_self(), buffer, size) != 0) buffer[0] = '\0';
}

void SetCurrentThreadPriorityStep(int step) {
    // On Linux the nice value is per thread when addressed by the thread's id.
    id_t self = static_cast<id_t>(CurrentKernelThreadId());
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, self);
    if (nice == -1 && errno != 0) return;
    setpriority(PRIO_PROCESS, self, nice - step);
}

uint32_t ProcessorCount() {
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1u : static_cast<uint32_t>(count);
}

}  // namespace Platform
