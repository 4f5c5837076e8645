/*
 * Indexes one script table by its key column. Build opens the reader on the static database, reads
 * each row's key, sorts the (key, row) pairs, and stores one ascending group of row numbers per
 * distinct key, with keyIndex_ mapping each key to its group's position. GetRows then costs one
 * sorted-map lookup. Close clears the index and the reader so that Build can run again.
 */
#include "script/scripttable.h"

#include <algorithm>
#include <vector>
#include <utility>

#include "db/dbserver.h"
#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(Script::ScriptTable, "SCTA", Core::RefCounted)

namespace Script {

ScriptTable::ScriptTable() : isBuilt_(false), reader_(Db::Reader::Create()) {}

ScriptTable::~ScriptTable() {
    if (isBuilt_ || reader_->IsOpen()) Close();
}

void ScriptTable::Build() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    if (!dbServer || !dbServer->HasStaticDatabase()) {
        // Nothing to read: the table is built and empty, so every block is empty.
        Warning("Script::ScriptTable: no static database is open; table '%s' is empty\n",
                GetTableName().AsCharPtr());
        // isBuilt_ is set even without data, so GetRows returns the empty group for every key.
        isBuilt_ = true;
        return;
    }
    reader_->SetDatabase(dbServer->GetStaticDatabase());
    reader_->Open();
    const int32_t n = reader_->GetNumRows();
    // (key, row) pairs sorted by key, then one group per run of equal keys.
    std::vector<std::pair<Guid, int32_t>> pairs;
    pairs.reserve(size_t(n));
    for (int32_t i = 0; i < n; i++) {
        reader_->SetCurrentRow(i);
        pairs.emplace_back(reader_->GetGuid(keyAttr_), i);
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const std::pair<Guid, int32_t>& a, const std::pair<Guid, int32_t>& b) { return a.first < b.first; });
    keyIndex_.BeginBulkInsert();
    for (size_t i = 0; i < pairs.size();) {
        Array<int32_t> group;
        size_t j = i;
        for (; j < pairs.size() && pairs[j].first == pairs[i].first; j++) group.Append(pairs[j].second);
        // std::sort is not stable, so each group is sorted again to put its rows back in table
        // order.
        group.Sort();
        keyIndex_.Add(pairs[i].first, rowGroups_.Size());
        rowGroups_.Append(std::move(group));
        i = j;
    }
    keyIndex_.EndBulkInsert();
    isBuilt_ = true;
}

void ScriptTable::Close() {
    isBuilt_ = false;
    if (reader_->IsOpen()) reader_->Close();
    rowGroups_.Clear();
    keyIndex_.Clear();
}

const Array<int32_t>& ScriptTable::GetRows(const Guid& key) const {
    static const Array<int32_t> none;
    const int32_t index = keyIndex_.FindIndex(key);
    return index == -1 ? none : rowGroups_[keyIndex_.ValueAtIndex(index)];
}

}  // namespace Script
