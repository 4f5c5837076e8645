#include "foundation/util/internedstring.h"

#include "foundation/core/debug.h"
#include "foundation/util/globalinterntable.h"
#include "foundation/util/interntable.h"

void InternedString::Set(const char* text) {
    InternTable* local = InternTable::Instance();
    if (local != nullptr) {
        const char* found = local->Find(text);
        if (found != nullptr) {
            ptr_ = found;
            return;
        }
    }
    GlobalInternTable* global = GlobalInternTable::Instance();
    VANTRIS_ASSERT_MSG(global != nullptr, "InternedString::Set: no global intern table");
    global->Lock();
    const char* interned = global->Find(text);
    if (interned == nullptr) interned = global->Add(text);
    global->Unlock();
    ptr_ = interned;
    // A thread without a table of its own (not started as an engine thread) still gets
    // the right pointer; it only takes the global lock every time.
    if (local != nullptr) local->Add(interned);
}
