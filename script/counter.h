// Counter: a named integer of the story with an upper bound, a row of the world's
// "_Instance_Counters". Scripts increase, decrease or set it; every change is handed to the
// conditions listening to it (Equal with the value, Counted at the maximum).
#pragma once

#include <cstdint>

#include "db/database.h"
#include "db/reader.h"
#include "db/writer.h"
#include "foundation/core/rttimacros.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "script/conditions/condition.h"

class Counter : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Counter)

    Counter();
    ~Counter() override;

    void LoadFromDb(const RefPtr<Db::Reader>& reader);
    /// Writes Guid and Value.
    void SaveToDb(const RefPtr<Db::Writer>& writer);

    /// A condition added twice is notified twice.
    void AddListener(Conditions::Condition* condition);
    void ClearListeners();
    void NotifyListeners(const RefPtr<Messaging::Message>& msg);

    /// +1 up to the maximum; Equal, then Counted at the maximum.
    void Increase();
    /// -1 down to 0; Equal.
    void Decrease();
    /// Clamped to 0..maximum; Equal only.
    void SetValue(int32_t value);
    /// Counted at the maximum, then Equal.
    void NotifyState();

    const Guid& GetGuid() const { return guid_; }
    const String& GetName() const { return name_; }
    int32_t GetValue() const { return value_; }
    int32_t GetMaximum() const { return maximum_; }
    bool IsLoaded() const { return isLoaded_; }
    int32_t GetNumListeners() const { return listeners_.Size(); }

private:
    void SendEqual();
    void SendCounted();

    Array<RefPtr<Conditions::Condition>> listeners_;
    Guid guid_;
    String name_;
    int32_t value_;
    int32_t maximum_;
    bool isLoaded_;
};

VANTRIS_REGISTER_CLASS(Counter);
