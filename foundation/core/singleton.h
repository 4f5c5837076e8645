// Per-thread singletons: each class has one thread-local pointer, null when a thread
// starts. The constructor stores `this`, the destructor clears it; an object made on one
// thread is invisible to Instance() on every other thread.
//
// The pointer's declaration is constinit as well as its definition: a read elsewhere then
// goes straight to the thread's slot, with no call to the thread-local init wrapper first.
#pragma once

#define VANTRIS_DECLARE_SINGLETON(type)                              \
public:                                                              \
    static type* Instance() { return singleton_; }                  \
    static bool HasInstance() { return singleton_ != nullptr; }     \
                                                                     \
private:                                                             \
    static constinit thread_local type* singleton_;

#define VANTRIS_IMPLEMENT_SINGLETON(type) constinit thread_local type* type::singleton_ = nullptr;

/// In the constructor of a singleton class.
#define VANTRIS_CONSTRUCT_SINGLETON singleton_ = this;
/// In the destructor of a singleton class.
#define VANTRIS_DESTRUCT_SINGLETON singleton_ = nullptr;
