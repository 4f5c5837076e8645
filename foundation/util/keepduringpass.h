// KeepDuringPass: for a pass that walks plain pointers over a list (no counted reference
// per entry and frame) while the calls it makes may drop entries from that list. Enter and
// Leave bracket the pass (passes may nest); an entry dropped while one runs is handed to
// Keep and lives until the outermost pass ends. The storage is kept from pass to pass, so
// a pass allocates nothing once it has grown.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/util/array.h"

template <class T>
class KeepDuringPass {
public:
    void Enter() { depth_++; }
    void Leave() {
        if (--depth_ == 0 && !kept_.IsEmpty()) kept_.Clear();
    }
    /// Keeps the entry alive until the pass ends; nothing while no pass runs.
    void Keep(const RefPtr<T>& entry) {
        if (depth_ > 0) kept_.Append(entry);
    }
    /// Keeps every entry of a list about to be emptied.
    void KeepAll(const Array<RefPtr<T>>& entries) {
        if (depth_ == 0) return;
        for (int32_t i = 0; i < entries.Size(); i++) kept_.Append(entries[i]);
    }

private:
    int32_t depth_ = 0;
    Array<RefPtr<T>> kept_;
};
