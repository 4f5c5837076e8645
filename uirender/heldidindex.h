// HeldIdIndex: where the UI renderer's held record of each id sits (its draw order and
// arrival stamp) and how many records of the id are held. An open-addressing table in one
// block: a level brings thousands of ids in one frame, and a node per id cost an
// allocation each; clearing keeps the block for the next level. A slot is 16 bytes: the
// block of a crowded level is fresh memory in the frame that brings it, a page fault per
// 256 ids.
#pragma once

#include <cstdint>
#include <vector>

class HeldIdIndex {
public:
    /// The arrival stamp is kept in 48 bits and the count in 16 (one stamp a microsecond
    /// would last nine years; a count beyond 1 means a caller added an id twice).
    struct HeldId {
        HeldId() = default;
        HeldId(int32_t order, uint64_t serial, int32_t records) : drawOrder(order), count(uint16_t(records)) {
            SetSerial(serial);
        }
        uint64_t Serial() const { return uint64_t(serialHigh) << 32 | serialLow; }
        void SetSerial(uint64_t serial) {
            serialLow = uint32_t(serial);
            serialHigh = uint16_t(serial >> 32);
        }

        int32_t drawOrder = 0;
        uint32_t serialLow = 0;
        uint16_t serialHigh = 0;
        uint16_t count = 0;  // 0 only in an empty slot
    };

    /// The entry of `id`, or null. Valid until the next insertion or erasure.
    HeldId* Find(int32_t id);
    const HeldId* Find(int32_t id) const { return const_cast<HeldIdIndex*>(this)->Find(id); }
    bool Contains(int32_t id) const { return Find(id) != nullptr; }
    /// The entry of `id`, made from `held` when there is none; `added` tells which.
    HeldId& Insert(int32_t id, const HeldId& held, bool& added);
    /// Forgets `id`; an unknown id is ignored.
    void Erase(int32_t id);
    /// One record of `id` fewer: its count falls by one, and the id is forgotten with its
    /// last record. Returns the records left (0 for an unknown id). A caller never counts an
    /// entry down to 0 itself: a count of 0 marks an empty slot, which would cut the search
    /// runs through it.
    int32_t Release(int32_t id);
    /// Room for `count` ids without growing.
    void Reserve(int32_t count);
    /// Forgets every id and keeps the room.
    void Clear();
    int32_t Size() const { return size_; }

private:
    struct Slot {
        int32_t id = 0;
        HeldId held{};
        bool Used() const { return held.count != 0; }
    };
    static_assert(sizeof(Slot) == 16, "a slot is 16 bytes");
    /// The slot an id starts its search at.
    uint32_t Home(int32_t id) const { return (uint32_t(id) * 2654435761u) >> shift_; }
    void Rehash(uint32_t capacity);

    std::vector<Slot> slots_;
    uint32_t mask_ = 0;
    int32_t shift_ = 32;
    int32_t size_ = 0;
};
