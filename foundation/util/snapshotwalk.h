// SnapshotWalk: visits the elements of a list whose owners may change it from inside the
// visit (a handler that adds, removes or sends again). The visit walks a snapshot taken at
// its start; the snapshot's storage is kept from one walk to the next, so a walk made every
// frame allocates nothing once it has grown. A walk started from inside another takes a
// snapshot of its own.
#pragma once

#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"

template <class T>
class SnapshotWalk {
public:
    template <class Visit>
    void ForEach(const Array<T>& items, Visit&& visit) {
        Walk([&](Array<T>& list) {
            for (int32_t i = 0; i < items.Size(); i++) list.Append(items[i]);
        }, visit);
    }
    /// Visits the map's values in key order.
    template <class Key, class Visit>
    void ForEach(const SortedMap<Key, T>& items, Visit&& visit) {
        Walk([&](Array<T>& list) {
            for (int32_t i = 0; i < items.Size(); i++) list.Append(items.ValueAtIndex(i));
        }, visit);
    }

private:
    template <class Fill, class Visit>
    void Walk(Fill&& fill, Visit& visit) {
        Array<T> nested;
        const bool outer = !walking_;
        Array<T>& list = outer ? kept_ : nested;
        walking_ = true;
        list.Clear();
        fill(list);
        for (int32_t i = 0; i < list.Size(); i++) visit(list[i]);
        list.Clear();  // lets go of the references at once
        if (outer) walking_ = false;
    }

    Array<T> kept_;
    bool walking_ = false;
};
