// Base of every message: a reference-counted object whose identity is its class's message
// id. Senders fill fields and hand it to a port; receivers test the id, act and may write
// results back. The handled flag is set atomically, so a sender may poll it from another
// thread than the one that handles the message.
//
// A message class:
//   // header                                      // source
//   class Quit : public Messaging::Message {       VANTRIS_IMPLEMENT_CLASS(Game::Quit, "QUIT",
//       VANTRIS_DECLARE_CLASS(Quit)                                        Messaging::Message)
//       VANTRIS_DECLARE_MSGID                      VANTRIS_IMPLEMENT_MSGID(Game::Quit)
//   };
// Receivers test it with `msg->CheckId(Game::Quit::Id)` or `msg->GetId() == &Game::Quit::Id`.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/id.h"

/// Inside a message class body, after VANTRIS_DECLARE_CLASS: the static id and GetId.
#define VANTRIS_DECLARE_MSGID             \
public:                                   \
    static Messaging::Id Id;              \
    Messaging::MessageId GetId() const override; \
                                          \
public:

/// In the message class's source file, at file scope.
#define VANTRIS_IMPLEMENT_MSGID(type) \
    Messaging::Id type::Id;           \
    Messaging::MessageId type::GetId() const { return &type::Id; }

namespace Messaging {

class Message : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Message)

    static Messaging::Id Id;
    /// The class's message id; every message class overrides it (VANTRIS_DECLARE_MSGID).
    virtual MessageId GetId() const;

    Message();

    /// Whether this message's id is `id`.
    bool CheckId(const Messaging::Id& id) const { return GetId() == &id; }

    bool Handled() const { return handled_.load(std::memory_order_acquire) != 0; }
    /// A releasing store: results written before it are visible to whoever sees it set.
    /// (A plain store, not a locked exchange: nothing reads the flag's former value.)
    void SetHandled() { handled_.store(1, std::memory_order_release); }
    /// The message counts as not answered again; a sender clears it before each reuse.
    void ClearHandled() { handled_.store(0, std::memory_order_release); }

    /// Set by a handler that finishes the message after its HandleMessage returned.
    bool IsDeferred() const { return deferred_.load(std::memory_order_acquire); }
    void SetDeferred(bool deferred) { deferred_.store(deferred, std::memory_order_release); }
    /// Set by that handler when the deferred work is done.
    bool DeferredHandled() const { return deferredHandled_.load(std::memory_order_acquire); }
    void SetDeferredHandled(bool done) { deferredHandled_.store(done, std::memory_order_release); }

    /// Two hooks that no message class overrides; they do nothing.
    virtual void Encode(void* target) const;
    virtual void Decode(void* source);

private:
    std::atomic<int32_t> handled_;
    std::atomic<bool> deferred_;
    std::atomic<bool> deferredHandled_;
};

/// A message its sender keeps to send again and again without allocating: the same object
/// while nobody else holds it (receivers that handle a message at once let go of it), a
/// new one when a receiver kept the last. Returned unhandled.
template <class T>
T* Reuse(RefPtr<T>& kept) {
    // A message kept as a plain Message would be made anew as a plain Message, which no
    // receiver knows: such a sender uses ReuseAs with the message's own class.
    static_assert(!std::is_same_v<T, Message>, "Reuse needs the message's own class; use ReuseAs<T>");
    if (!kept.IsValid() || kept->GetRefCount() > 1) kept = T::Create();
    kept->ClearHandled();
    return kept.Get();
}

/// Reuse for a message of class T kept as a plain message, so that each send passes the
/// kept reference itself rather than a converted temporary.
template <class T>
T* ReuseAs(RefPtr<Message>& kept) {
    if (!kept.IsValid() || kept->GetRefCount() > 1) kept = T::Create();
    kept->ClearHandled();
    return static_cast<T*>(kept.Get());
}

}  // namespace Messaging
