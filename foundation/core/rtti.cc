#include "foundation/core/rtti.h"

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "foundation/memory/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

/// The latest freed block of each class, per thread, handed to the class's next instance:
/// messages are made and dropped again and again (one for every click), and a kept block
/// spares the heap a round trip each time. Slots are picked by the record's address; a
/// newer block takes the slot and the one it held goes back to the heap. The sanitizer
/// build poisons a kept block, so a use after its release is still reported.
class RecycledBlocks {
public:
    ~RecycledBlocks() {
        closed_ = true;
        for (Slot& slot : slots_) {
            if (slot.block == nullptr) continue;
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(slot.block, slot.type->GetInstanceSize());
#endif
            Memory::Free(Memory::ObjectHeap, slot.block);
        }
    }

    /// A kept block of the record (at least its instance size), or null.
    void* Take(const Rtti* type, uint32_t size) {
        Slot& slot = SlotOf(type);
        if (slot.type != type || slot.block == nullptr) return nullptr;
        void* block = slot.block;
        slot.block = nullptr;
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
        (void)size;
#endif
        return block;
    }

    /// Keeps the block for the record's next instance; the block kept before in its slot
    /// (of any class) is handed back to return to the heap, as is the block itself once
    /// the thread is ending.
    void* Keep(const Rtti* type, uint32_t size, void* block) {
        if (closed_) return block;
        Slot& slot = SlotOf(type);
        void* former = slot.block;
#if defined(__SANITIZE_ADDRESS__)
        if (former != nullptr) ASAN_UNPOISON_MEMORY_REGION(former, slot.type->GetInstanceSize());
        ASAN_POISON_MEMORY_REGION(block, size);
#else
        (void)size;
#endif
        slot.type = type;
        slot.block = block;
        return former;
    }

private:
    static constexpr int SlotBits = 6;
    struct Slot {
        const Rtti* type = nullptr;
        void* block = nullptr;
    };
    Slot& SlotOf(const Rtti* type) {
        // Records lie next to one another in static storage: a multiplicative hash spreads them.
        return slots_[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits)];
    }

    Slot slots_[1 << SlotBits];
    /// Set when the thread's kept blocks were returned: later releases free at once.
    bool closed_ = false;
};

thread_local RecycledBlocks recycledBlocks;

}  // namespace

Rtti::Rtti(const char* name, FourCC code, Creator creator, Rtti* parent, uint32_t instanceSize)
    : parent_(parent), code_(code), creator_(creator), instanceSize_(instanceSize) {
    // The heaps must exist before the name and the registry allocate.
    SystemSetup();
    name_ = name;
    // A RegisterClass call from an including file may have registered this record by name
    // already (before this constructor ran); the code tells.
    Factory* factory = Factory::Instance();
    if (!factory->ClassExists(code_)) {
        factory->Register(this, name_, code_);
    }
}

Rtti::~Rtti() {}

Core::RefCounted* Rtti::Create() const {
    if (creator_ == nullptr) {
        Error("Rtti::Create(): Trying to create instance of abstract class '%s'!", name_.AsCharPtr());
        return nullptr;
    }
    return creator_();
}

bool Rtti::IsDerivedFrom(const Rtti& other) const {
    for (const Rtti* record = this; record != nullptr; record = record->parent_) {
        if (record == &other) return true;
    }
    return false;
}

bool Rtti::IsDerivedFrom(const String& name) const {
    for (const Rtti* record = this; record != nullptr; record = record->parent_) {
        if (record->name_ == name) return true;
    }
    return false;
}

bool Rtti::IsDerivedFrom(FourCC code) const {
    for (const Rtti* record = this; record != nullptr; record = record->parent_) {
        if (record->code_ == code) return true;
    }
    return false;
}

void* Rtti::AllocObject() const { return AllocObject(instanceSize_); }

void* Rtti::AllocObject(size_t requested) const {
    // A kept block has at least the instance size: a larger request (a class without its
    // own record) always comes from the heap.
    if (requested <= instanceSize_ && instanceSize_ != 0) {
        if (void* block = recycledBlocks.Take(this, instanceSize_)) return block;
    }
    return Memory::Alloc(Memory::ObjectHeap, requested > instanceSize_ ? requested : size_t(instanceSize_));
}

void Rtti::FreeObject(void* block) const {
    if (block == nullptr) return;
    // A block freed through this record holds at least one instance: it may serve the next.
    if (instanceSize_ != 0) block = recycledBlocks.Keep(this, instanceSize_, block);
    if (block != nullptr) Memory::Free(Memory::ObjectHeap, block);
}
