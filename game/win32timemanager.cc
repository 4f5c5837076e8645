/*
 * Drives game clocks from the frame-sync timer. Each OnFrame reads the timer once, turns the
 * millisecond delta since the previous frame into seconds, and hands it to every attached
 * Win32TimeSource along with the current factor and the timer reading. OnLoad arms holdingStep_
 * and records loadMs_, so the first later frame passes a zero step. OnLoad and OnSave then read or
 * write the game database's table through LoadFrom and SaveTo, matching rows to sources by class
 * name. runningMs_ and frameMs_ always take the raw delta, even across a load.
 */
#include "game/win32timemanager.h"

#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/writer.h"
#include "foundation/framesync/framesynctimer.h"

VANTRIS_IMPLEMENT_CLASS(Win32TimeManager, "TIMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(Win32TimeManager)

const char* const Win32TimeManager::TableName = "TimeSources";

// A factor of 1 leaves source time unscaled; all millisecond counters start at zero.
Win32TimeManager::Win32TimeManager()
    : factor_(1.0f), runningMs_(0), frameMs_(0), lastMs_(0), holdingStep_(false), loadMs_(0) {
    VANTRIS_CONSTRUCT_SINGLETON
}

Win32TimeManager::~Win32TimeManager() { VANTRIS_DESTRUCT_SINGLETON }

int32_t Win32TimeManager::FrameTimerMs() const {
    FrameSync::FrameSyncTimer* timer = FrameSync::FrameSyncTimer::Instance();
    // With no timer, OnFrame computes a zero delta and writes lastMs_ back unchanged.
    return timer != nullptr ? timer->GetTimeMs() : lastMs_;
}

void Win32TimeManager::OnActivate() {
    // lastMs stays as it is: the first frame's delta is the timer's whole count.
    runningMs_ = FrameTimerMs();
    frameMs_ = 0;
    // runningMs_ restarts at the timer's reading rather than at zero, so GetRunningMs keeps
    // tracking the timer's count.
    Game::Manager::OnActivate();
}

void Win32TimeManager::OnDeactivate() {
    // Each source gets OnRemove while the array still holds it; Clear then drops the manager's
    // references.
    for (int32_t i = 0; i < timeSources_.Size(); i++) {
        timeSources_[i]->OnRemove();
    }
    timeSources_.Clear();
    Game::Manager::OnDeactivate();
}

void Win32TimeManager::OnFrame() {
    const int32_t now = FrameTimerMs();
    // Example: lastMs_ 1000 and a reading of 1016 give delta 16, frameMs_ 16 and a step of 0.016
    // seconds.
    const int32_t delta = now - lastMs_;
    frameMs_ = delta;
    runningMs_ += delta;
    // The frame timer is read once a frame, so the load's time shows in the first step
    // that ends after it: that step is no time in a level, and the game time (the charge of
    // a button, a script's wait) does not count it.
    const bool spansLoad = holdingStep_ && now != loadMs_;
    // Example: lastMs_ 4980, a load at 5000, next reading 5800: delta 820 still goes into frameMs_
    // and runningMs_, but step is 0. A reading still equal to 5000 keeps the hold armed.
    if (spansLoad) holdingStep_ = false;
    const double step = spansLoad ? 0.0 : delta * 0.001;
    for (int32_t i = 0; i < timeSources_.Size(); i++) {
        // The factor is pushed every frame, so a SetFactor on the manager reaches all sources on
        // the next frame. It also restores the factor of 1 that a source's OnLoad sets.
        timeSources_[i]->SetFactor(factor_);
        // The timer reading doubles as the frame id; a paused source leaves its stored id
        // unchanged.
        timeSources_[i]->UpdateTime(step, now);
    }
    // Updated after the sources so the next delta is measured from this reading.
    lastMs_ = now;
}

void Win32TimeManager::OnLoad() {
    holdingStep_ = true;
    // The hold is armed even when no database is open.
    loadMs_ = FrameTimerMs();
    // No world open (no profile yet): the sources keep their times.
    Db::DbServer* server = Db::DbServer::Instance();
    if (server != nullptr && server->HasGameDatabase()) {
        LoadFrom(server->GetGameDatabase());
    }
}

void Win32TimeManager::OnSave() {
    Db::DbServer* server = Db::DbServer::Instance();
    if (server != nullptr && server->HasGameDatabase()) {
        SaveTo(server->GetGameDatabase());
    }
}

void Win32TimeManager::LoadFrom(const RefPtr<Db::Database>& database) {
    // Without the table, every source keeps its current time.
    if (!database.IsValid() || !database->HasTable(TableName)) {
        return;
    }
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(database);
    reader->SetTableName(TableName);
    if (!reader->Open()) {
        return;
    }
    const int32_t numRows = reader->GetNumRows();
    for (int32_t row = 0; row < numRows; row++) {
        reader->SetCurrentRow(row);
        // Rows of sources that are not attached (an older build's, say) are skipped.
        RefPtr<Win32TimeSource> source = GetTimeSourceByClassName(reader->GetString(Attr::TimeSourceId));
        if (source.IsValid()) {
            source->OnLoad(reader.Get());
        }
    }
    reader->Close();
}

void Win32TimeManager::SaveTo(const RefPtr<Db::Database>& database) {
    if (!database.IsValid()) {
        return;
    }
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(database);
    writer->SetTableName(TableName);
    // The class name is the primary column, so each class has one row.
    writer->AddColumn(Db::Column(Attr::TimeSourceId, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::TimeSourceTime, Db::Column::Default));
    // If the writer cannot open, nothing is written.
    if (writer->Open()) {
        for (int32_t i = 0; i < timeSources_.Size(); i++) {
            // Each source appends its own row, so a derived class can change what it writes.
            timeSources_[i]->OnSave(writer.Get());
        }
        writer->Close();
    }
}

void Win32TimeManager::AttachTimeSource(const RefPtr<Win32TimeSource>& source) {
    // OnAttach runs before the append, so the source is cleared before its first UpdateTime.
    source->OnAttach();
    timeSources_.Append(source);
}

void Win32TimeManager::RemoveTimeSource(const RefPtr<Win32TimeSource>& source) {
    const int32_t index = timeSources_.FindIndex(source);
    if (index == -1) {
        return;
    }
    // OnRemove runs while the manager still holds its reference.
    source->OnRemove();
    timeSources_.EraseIndex(index);
}

RefPtr<Win32TimeSource> Win32TimeManager::GetTimeSourceByClassName(const ::String& className) const {
    for (int32_t i = 0; i < timeSources_.Size(); i++) {
        // The registered type name of the exact class is compared, so a derived source does not
        // match its base class's name.
        if (timeSources_[i]->GetTypeRecord()->GetName() == className) {
            return timeSources_[i];
        }
    }
    return nullptr;
}

void Win32TimeManager::ResetAllTimeSources() {
    for (int32_t i = 0; i < timeSources_.Size(); i++) {
        timeSources_[i]->Reset();
    }
}

void Win32TimeManager::PauseAllTimeSources() {
    for (int32_t i = 0; i < timeSources_.Size(); i++) {
        // Each source's count rises by one, so two calls need two ContinueAllTimeSources.
        timeSources_[i]->Pause();
    }
}

void Win32TimeManager::ContinueAllTimeSources() {
    for (int32_t i = 0; i < timeSources_.Size(); i++) {
        // A source that is not paused stays at count 0.
        timeSources_[i]->Continue();
    }
}
