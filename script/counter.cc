/*
 * Holds one bounded counter loaded from a database row and tells its listening conditions about
 * each change. Each operation clamps the value to 0..maximum. It then sends Equal with the value,
 * and sends Counted when the maximum is reached. Listeners are notified by calling HandleMessage
 * on each one directly. SaveToDb writes only Guid and Value.
 */
#include "script/counter.h"

#include "db/attr/attributes.h"
#include "db/valuetable.h"
#include "game/messages/q2dgamefeature/counted.h"
#include "game/messages/q2dgamefeature/equal.h"

VANTRIS_IMPLEMENT_CLASS(Counter, "COUN", Core::RefCounted)

Counter::Counter() : value_(0), maximum_(0), isLoaded_(false) {}

Counter::~Counter() = default;

void Counter::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    guid_ = reader->GetGuid(Attr::Guid);
    name_ = reader->GetString(Attr::Name);
    value_ = reader->GetInt(Attr::Value);
    maximum_ = reader->GetInt(Attr::Maximum);
    isLoaded_ = true;
}

void Counter::SaveToDb(const RefPtr<Db::Writer>& writer) {
    writer->BeginRow();
    // The values are written into the row that BeginRow has just opened.
    const int32_t row = writer->GetCurrentRow();
    writer->GetValueTable()->SetGuid(Attr::Guid, row, guid_);
    writer->GetValueTable()->SetInt(Attr::Value, row, value_);
    writer->EndRow();
}

void Counter::AddListener(Conditions::Condition* condition) { listeners_.Append(RefPtr<Conditions::Condition>(condition)); }

void Counter::ClearListeners() { listeners_.Clear(); }

void Counter::NotifyListeners(const RefPtr<Messaging::Message>& msg) {
    // A listener's reaction may add listeners (a trigger built from it); the count is
    // taken first and the list read by index.
    const int32_t count = listeners_.Size();
    // The count taken before the loop leaves listeners appended during this pass out of the pass.
    // The Size check stops the loop if the list shrinks.
    for (int32_t i = 0; i < count && i < listeners_.Size(); i++) {
        // A local RefPtr holds the listener while its HandleMessage runs.
        RefPtr<Conditions::Condition> listener = listeners_[i];
        listener->HandleMessage(msg);
    }
}

void Counter::SendEqual() {
    RefPtr<Q2DGameFeature::Equal> msg = Q2DGameFeature::Equal::Create();
    msg->value = value_;
    NotifyListeners(msg.Get());
}

void Counter::SendCounted() { NotifyListeners(RefPtr<Messaging::Message>(Q2DGameFeature::Counted::Create())); }

void Counter::Increase() {
    // With maximum 3 and value 3, Increase keeps 3 and still sends Equal(3) and then Counted
    // again.
    if (value_ < maximum_) value_++;
    SendEqual();
    if (value_ == maximum_) SendCounted();
}

void Counter::Decrease() {
    if (value_ > 0) value_--;
    SendEqual();
}

void Counter::SetValue(int32_t value) {
    // With maximum 3, SetValue(7) stores 3 and SetValue(-2) stores 0. Only Equal is sent, even at
    // the maximum.
    if (value > maximum_) value = maximum_;
    if (value < 0) value = 0;
    value_ = value;
    SendEqual();
}

void Counter::NotifyState() {
    // Here Counted is sent before Equal, the reverse of the order Increase uses.
    if (value_ == maximum_) SendCounted();
    SendEqual();
}
