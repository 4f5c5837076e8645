// The engine's lock against std::recursive_mutex (alone and contended), and a message
// round trip through an asynchronous port to a handler thread against a std::mutex +
// std::condition_variable request queue served by a std::thread.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/messaging/asyncport.h"
#include "foundation/messaging/blockinghandlerthread.h"
#include "foundation/threading/criticalsection.h"

namespace BenchMessages {
class Echo : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Echo)
    VANTRIS_DECLARE_MSGID
    int value = 0;
};
}  // namespace BenchMessages

VANTRIS_IMPLEMENT_CLASS(BenchMessages::Echo, "BECH", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(BenchMessages::Echo)

namespace {

// --- Uncontended lock ----------------------------------------------------------------
// Measured in a process that has started a thread, as the game always has (its IO thread):
// until then glibc's mutex may skip its atomic instructions.

void StartAThreadOnce() {
    static const bool started = [] {
        std::thread([] {}).join();
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

void BM_CriticalSection_Uncontended(benchmark::State& state) {
    StartAThreadOnce();
    Threading::CriticalSection lock;
    long counter = 0;
    for (auto _ : state) {
        lock.Enter();
        counter++;
        lock.Leave();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_CriticalSection_Uncontended);

void BM_StdRecursiveMutex_Uncontended(benchmark::State& state) {
    StartAThreadOnce();
    std::recursive_mutex lock;
    long counter = 0;
    for (auto _ : state) {
        lock.lock();
        counter++;
        lock.unlock();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_StdRecursiveMutex_Uncontended);

void BM_CriticalSection_Recursive(benchmark::State& state) {
    StartAThreadOnce();
    Threading::CriticalSection lock;
    long counter = 0;
    for (auto _ : state) {
        lock.Enter();
        lock.Enter();
        counter++;
        lock.Leave();
        lock.Leave();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_CriticalSection_Recursive);

void BM_StdRecursiveMutex_Recursive(benchmark::State& state) {
    StartAThreadOnce();
    std::recursive_mutex lock;
    long counter = 0;
    for (auto _ : state) {
        lock.lock();
        lock.lock();
        counter++;
        lock.unlock();
        lock.unlock();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_StdRecursiveMutex_Recursive);

// --- Contended lock: every benchmark thread works on one shared counter ---------------
// Argument: work done outside the lock per iteration. With none, the lock is re-taken at
// once, which rewards a lock that lets its owner keep it while waiters sleep; with some,
// the spin phase hands the lock over without a sleep and a wake-up.

void WorkOutsideLock(int64_t amount) {
    long local = 0;
    for (int64_t i = 0; i < amount; i++) benchmark::DoNotOptimize(++local);
}

Threading::CriticalSection sharedSection;
std::recursive_mutex sharedMutex;
long sharedCounter = 0;

void BM_CriticalSection_Contended(benchmark::State& state) {
    for (auto _ : state) {
        sharedSection.Enter();
        for (int i = 0; i < 16; i++) benchmark::DoNotOptimize(++sharedCounter);
        sharedSection.Leave();
        WorkOutsideLock(state.range(0));
    }
}
BENCHMARK(BM_CriticalSection_Contended)->Arg(0)->Arg(256)->ThreadRange(2, 8)->UseRealTime();

void BM_StdRecursiveMutex_Contended(benchmark::State& state) {
    for (auto _ : state) {
        sharedMutex.lock();
        for (int i = 0; i < 16; i++) benchmark::DoNotOptimize(++sharedCounter);
        sharedMutex.unlock();
        WorkOutsideLock(state.range(0));
    }
}
BENCHMARK(BM_StdRecursiveMutex_Contended)->Arg(0)->Arg(256)->ThreadRange(2, 8)->UseRealTime();

// --- Round trip to a service thread ---------------------------------------------------

class EchoHandler : public Messaging::Handler {
public:
    bool HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (!msg->CheckId(BenchMessages::Echo::Id)) return false;
        static_cast<BenchMessages::Echo*>(msg.Get())->value++;
        return true;
    }
};

void BM_AsyncPort_RoundTrip(benchmark::State& state) {
    RefPtr<Messaging::BlockingHandlerThread> thread = new Messaging::BlockingHandlerThread;
    thread->SetName("Bench Handler Thread");
    thread->AttachHandler(RefPtr<Messaging::Handler>(new EchoHandler));
    RefPtr<Messaging::AsyncPort> port = new Messaging::AsyncPort;
    port->SetHandlerThread(thread.Get());
    port->Open();
    for (auto _ : state) {
        RefPtr<BenchMessages::Echo> msg = new BenchMessages::Echo;
        port->SendWait(msg.Get());
        benchmark::DoNotOptimize(msg->value);
    }
    port->Close();
}
BENCHMARK(BM_AsyncPort_RoundTrip)->UseRealTime();

// The standard counterpart: a request queue under a mutex, one condition variable per
// direction, and a done flag per request.
struct StdRequest {
    int value = 0;
    bool done = false;
};

class StdService {
public:
    StdService() : worker_([this] { Run(); }) {}
    ~StdService() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        requestReady_.notify_one();
        worker_.join();
    }
    void SendWait(const std::shared_ptr<StdRequest>& request) {
        std::unique_lock<std::mutex> guard(mutex_);
        queue_.push_back(request);
        requestReady_.notify_one();
        requestDone_.wait(guard, [&] { return request->done; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> guard(mutex_);
        for (;;) {
            requestReady_.wait(guard, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            std::deque<std::shared_ptr<StdRequest>> taken;
            taken.swap(queue_);
            guard.unlock();
            for (auto& request : taken) request->value++;
            guard.lock();
            for (auto& request : taken) request->done = true;
            requestDone_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable requestReady_;
    std::condition_variable requestDone_;
    std::deque<std::shared_ptr<StdRequest>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

void BM_StdConditionVariable_RoundTrip(benchmark::State& state) {
    StdService service;
    for (auto _ : state) {
        auto request = std::make_shared<StdRequest>();
        service.SendWait(request);
        benchmark::DoNotOptimize(request->value);
    }
}
BENCHMARK(BM_StdConditionVariable_RoundTrip)->UseRealTime();

}  // namespace
