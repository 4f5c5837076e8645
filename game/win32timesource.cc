/*
 * Keeps one game clock: time_ grows by each frame's seconds times factor_ unless pauseCount_ is
 * above zero. OnSave and OnLoad carry that time through one database row.
 */
#include "game/win32timesource.h"

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"

VANTRIS_IMPLEMENT_CLASS(Win32TimeSource, "TTSC", Core::RefCounted)

Win32TimeSource::Win32TimeSource()
    : frameTime_(0.001), time_(0.0), frameId_(0), pauseCount_(0), factor_(1.0f) {}

Win32TimeSource::~Win32TimeSource() = default;

void Win32TimeSource::OnAttach() {
    time_ = 0.0;
    pauseCount_ = 0;
}

void Win32TimeSource::OnRemove() {}

void Win32TimeSource::OnLoad(Db::Reader* reader) {
    // The time was saved as a float, so it comes back at float precision.
    time_ = reader->GetFloat(Attr::TimeSourceTime);
    factor_ = 1.0f;
    pauseCount_ = 0;
    // The frame time stays 0 until the next UpdateTime.
    frameTime_ = 0.0;
}

void Win32TimeSource::OnSave(Db::Writer* writer) {
    // The row is keyed by the class name, so a derived source saves under its own name.
    writer->BeginRow();
    const RefPtr<Db::ValueTable>& table = writer->GetValueTable();
    const int32_t row = writer->GetCurrentRow();
    table->SetString(Attr::TimeSourceId, row, GetTypeRecord()->GetName());
    // The double time is narrowed to float for the column.
    table->SetFloat(Attr::TimeSourceTime, row, float(time_));
    writer->EndRow();
}

void Win32TimeSource::Reset() {
    time_ = 0.0;
    pauseCount_ = 0;
}

void Win32TimeSource::Pause() { pauseCount_++; }

void Win32TimeSource::Continue() {
    // The guard keeps the count at zero, so an extra Continue cannot cancel a later Pause in
    // advance.
    if (pauseCount_ > 0) {
        pauseCount_--;
    }
}

void Win32TimeSource::SetFactor(float factor) { factor_ = factor; }
