// Per-thread singletons: each class has one thread-local pointer, null when a thread
// starts. The constructor stores `this`, the destructor clears it; an object made on one
// thread is invisible to Instance() on every other thread.
#pragma once

#define VANTRIS_DECLARE_SINGLETON(type)                              \
public:                                                              \
    static type* Instance() { return singleton_; }                  \
    static bool HasInstance() { return singleton_ != nullptr; }     \
                                                                     \
private:                                                             \
    static thread_local type* singleton_;

#define VANTRIS_IMPLEMENT_SINGLETON(type) thread_local type* type::singleton_ = nullptr;

/// In the constructor of a singleton class.
#define VANTRIS_CONSTRUCT_SINGLETON singleton_ = this;
/// In the destructor of a singleton class.
#define VANTRIS_DESTRUCT_SINGLETON singleton_ = nullptr;
