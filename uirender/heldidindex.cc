/*
 * Keeps an open-addressing table with linear probing: Home picks an id's first slot from the top
 * bits of a multiplicative hash, and searches walk forward to the id or to an empty slot, which a
 * count of 0 marks. Insert grows the table through Rehash before it would pass half full, Erase
 * closes the gap it leaves by moving later entries of the run back, and Release counts records
 * down before erasing.
 */
#include "uirender/heldidindex.h"

#include <utility>

HeldIdIndex::HeldId* HeldIdIndex::Find(int32_t id) {
    if (size_ == 0) return nullptr;
    // The half-full bound always leaves an empty slot, so this walk ends.
    for (uint32_t i = Home(id);; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (!slot.Used()) return nullptr;
        if (slot.id == id) return &slot.held;
    }
}

HeldIdIndex::HeldId& HeldIdIndex::Insert(int32_t id, const HeldId& held, bool& added) {
    // At most half full: probes stay short.
    if (uint32_t(size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 64 : uint32_t(slots_.size()) * 2);
    uint32_t i = Home(id);
    for (; slots_[i].Used(); i = (i + 1) & mask_) {
        if (slots_[i].id == id) {
            added = false;
            return slots_[i].held;
        }
    }
    slots_[i].id = id;
    slots_[i].held = held;
    if (held.count == 0) slots_[i].held.count = 1;  // a held id counts at least one record
    size_++;
    added = true;
    return slots_[i].held;
}

void HeldIdIndex::Erase(int32_t id) {
    if (size_ == 0) return;
    uint32_t hole = Home(id);
    for (;; hole = (hole + 1) & mask_) {
        if (!slots_[hole].Used()) return;
        if (slots_[hole].id == id) break;
    }
    // Later entries of the run move back into the hole when their search starts at or
    // before it, so every search still finds its entry before an empty slot.
    for (uint32_t next = (hole + 1) & mask_; slots_[next].Used(); next = (next + 1) & mask_) {
        const uint32_t home = Home(slots_[next].id);
        // Example with mask 63: hole 10 and an entry at 12 with home 9 give 3 >= 2, so it moves
        // back; with home 11 they give 1 >= 2, false, and it stays, since in the hole it would sit
        // before its home where no search finds it.
        const bool reachesHole = ((next - home) & mask_) >= ((next - hole) & mask_);
        if (reachesHole) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole].held.count = 0;
    size_--;
}

int32_t HeldIdIndex::Release(int32_t id) {
    HeldId* held = Find(id);
    if (held == nullptr) return 0;
    if (held->count > 1) return --held->count;
    Erase(id);
    return 0;
}

void HeldIdIndex::Reserve(int32_t count) {
    uint32_t capacity = slots_.empty() ? 64 : uint32_t(slots_.size());
    while (capacity < uint32_t(count) * 2) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
}

void HeldIdIndex::Clear() {
    for (Slot& slot : slots_) slot.held.count = 0;
    size_ = 0;
}

void HeldIdIndex::Rehash(uint32_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    mask_ = capacity - 1;
    // For a power-of-two capacity ctz is its log2: 64 slots give shift 26, so Home keeps the top 6
    // bits, a slot from 0 to 63.
    shift_ = 32 - __builtin_ctz(capacity);
    size_ = 0;
    for (const Slot& slot : old) {
        if (!slot.Used()) continue;
        bool added = false;
        Insert(slot.id, slot.held, added);
    }
}
