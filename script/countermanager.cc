/*
 * Keeps the counters of the game database in a map keyed by Guid. OnLoad reads them once, and they
 * are kept until OnResetGame or OnDeactivate drops them. Once the TriggersManager reports that it
 * is loaded, OnFrame makes every counter announce its state a single time. OnSave writes the
 * values back and re-arms that announcement; OnSaveKeepingLevel only writes. Script operations
 * find a counter by Guid and ignore unknown ones.
 */
#include "script/countermanager.h"

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "foundation/core/debug.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(CounterManager, "COMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(CounterManager)

CounterManager::CounterManager() : isLoaded_(false), isNotified_(false) { VANTRIS_CONSTRUCT_SINGLETON }

CounterManager::~CounterManager() { VANTRIS_DESTRUCT_SINGLETON }

void CounterManager::DropCounters() {
    // Listeners are cleared before the map is emptied, so the counters release their references to
    // the conditions.
    for (int32_t i = 0; i < counters_.Size(); i++) counters_.ValueAtIndex(i)->ClearListeners();
    counters_.Clear();
}

void CounterManager::OnDeactivate() {
    DropCounters();
    Game::Manager::OnDeactivate();
}

void CounterManager::OnResetGame() {
    // Clearing isLoaded_ lets the next OnLoad read the table again.
    isLoaded_ = false;
    DropCounters();
}

void CounterManager::OnFrame() {
    Game::Manager::OnFrame();
    // The announcement waits until the triggers are loaded. isNotified_ then stops it from
    // repeating on later frames.
    if (isNotified_ || !TriggersManager::HasInstance() || !TriggersManager::Instance()->IsLoaded()) return;
    for (int32_t i = 0; i < counters_.Size(); i++) counters_.ValueAtIndex(i)->NotifyState();
    isNotified_ = true;
}

void CounterManager::OnLoad() {
    // A loaded set of counters is kept across later OnLoad calls.
    if (!isLoaded_) LoadCounters();
    Game::Manager::OnLoad();
}

void CounterManager::OnSave() {
    SaveCounters();
    // Re-arms the announcement, so the next frame with loaded triggers announces the counters
    // again.
    isNotified_ = false;
    Game::Manager::OnSave();
}

void CounterManager::OnSaveKeepingLevel() {
    SaveCounters();
    Game::Manager::OnSave();
}

void CounterManager::LoadCounters() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    // A missing database or table returns before isLoaded_ is set, so a later OnLoad tries again.
    if (!dbServer || !dbServer->HasGameDatabase() || !dbServer->GetGameDatabase()->HasTable(CountersTable)) return;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(dbServer->GetGameDatabase());
    reader->SetTableName(CountersTable);
    // If Open fails, isLoaded_ is still set below, leaving an empty map that counts as loaded.
    if (reader->Open()) {
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            RefPtr<Counter> counter = Counter::Create();
            counter->LoadFromDb(reader);
            // Only rows that LoadFromDb completed are added.
            if (counter->IsLoaded()) counters_.Add(counter->GetGuid(), counter);
        }
        reader->Close();
    }
    isLoaded_ = true;
}

void CounterManager::SaveCounters() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    // Nothing is written before the counters are loaded, so an empty map cannot replace the stored
    // table.
    if (!isLoaded_ || !dbServer || !dbServer->HasGameDatabase()) return;
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(dbServer->GetGameDatabase());
    writer->SetTableName(CountersTable);
    // Only Guid, as the primary column, and Value are written, matching Counter::SaveToDb.
    writer->AddColumn(Db::Column(Attr::Guid, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::Value));
    if (!writer->Open()) return;
    for (int32_t i = 0; i < counters_.Size(); i++) counters_.ValueAtIndex(i)->SaveToDb(writer);
    writer->Close();
}

RefPtr<Counter> CounterManager::GetCounter(const Guid& guid) const {
    const int32_t index = counters_.FindIndex(guid);
    // An index of -1 means the Guid is absent, and null is returned.
    return index == -1 ? nullptr : counters_.ValueAtIndex(index);
}

void CounterManager::IncreaseCounter(const Guid& guid) {
    if (RefPtr<Counter> counter = GetCounter(guid)) counter->Increase();
}

void CounterManager::DecreaseCounter(const Guid& guid) {
    if (RefPtr<Counter> counter = GetCounter(guid)) counter->Decrease();
}

void CounterManager::SetCounterValue(const Guid& guid, int32_t value) {
    if (RefPtr<Counter> counter = GetCounter(guid)) counter->SetValue(value);
}

bool CounterManager::IsCounterValue(const Guid& guid, int32_t value) const {
    RefPtr<Counter> counter = GetCounter(guid);
    return counter && counter->GetValue() == value;
}
