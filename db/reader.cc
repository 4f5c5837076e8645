/*
 * Reads one table through a dataset. Set the database, the table name and any filter attributes,
 * then call Open, which runs one query for all columns and keeps the resulting value table. Pick a
 * row with SetCurrentRow and read its cells with the typed getters. Close drops the result, the
 * dataset and the database.
 */
#include "db/reader.h"

#include "db/database.h"
#include "db/dataset.h"
#include "db/filterset.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Reader, "DBRE", Core::RefCounted);

Reader::Reader() : isOpen_(false), currentRow_(-1) {}

Reader::~Reader() {
    if (isOpen_) {
        Close();
    }
}

bool Reader::Open() {
    // Taken before the query so the return value reports only read failures that happen during
    // this Open.
    const int64_t failures = database_->GetReadFailureCount();
    if (!database_->HasTable(tableName_)) {
        // A refused read means the table list may be stale, so the missing table only gets a
        // warning.
        if (database_->GetReadFailure() != Database::FileFailure::NoFailure) {
            // A read of the file was refused: the table list the caller went by may not have
            // been the file's (the table left it once the file could be read again).
            Warning("Db::Reader(): table '%s' of '%s' could not be read: it is no longer in the file\n",
                    tableName_.AsCharPtr(), database_->GetURI().AsString().AsCharPtr());
            return false;
        }
        Error("Db::Reader(): database '%s' has no table '%s'!", database_->GetURI().AsString().AsCharPtr(),
              tableName_.AsCharPtr());
    }
    RefPtr<Table> table = database_->GetTableByName(tableName_);
    dataset_ = table->CreateDataset();
    dataset_->AddAllTableColumns();
    FilterSet* filter = dataset_->GetFilterSet().Get();
    // Example: filters A and B give the checks A = value AND B = value, one And between each pair.
    filter->Clear();
    for (int32_t i = 0; i < filterAttrs_.Size(); i++) {
        if (i > 0) filter->AddAnd();
        filter->AddEqualCheck(filterAttrs_[i]);
    }
    dataset_->PerformQuery(false);
    result_ = dataset_->GetValueTable();
    // Set even when Open returns false, so Close and the destructor still release what was read.
    isOpen_ = true;
    return database_->GetReadFailureCount() == failures;
}

void Reader::Close() {
    result_ = nullptr;
    dataset_ = nullptr;
    // A reader reopened after Close needs SetDatabase again.
    database_ = nullptr;
    isOpen_ = false;
}

int32_t Reader::GetNumRows() const { return result_.IsValid() ? result_->GetNumRows() : 0; }

bool Reader::HasAttr(const Attr::AttrId& id) const { return result_.IsValid() && result_->HasColumn(id); }

int32_t Reader::CellColumn(const Attr::AttrId& id) const {
    if (!result_.IsValid() || currentRow_ < 0 || currentRow_ >= result_->GetNumRows()) return -1;
    const int32_t column = result_->FindColumnIndex(id);
    // A column of another type counts as no cell. Example: an int attribute over a string column
    // gives -1, so the getter returns the int default.
    return column != -1 && result_->GetColumnValueType(column) == id.GetValueType() ? column : -1;
}

// Each getter looks the column up once: games read a dozen cells of every row at a load.
bool Reader::GetBool(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id);
    return column != -1 ? result_->GetBool(column, currentRow_) : id.GetBoolDefValue();
}

int32_t Reader::GetInt(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id);
    return column != -1 ? result_->GetInt(column, currentRow_) : id.GetIntDefValue();
}

float Reader::GetFloat(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id);
    return column != -1 ? result_->GetFloat(column, currentRow_) : id.GetFloatDefValue();
}

const ::String& Reader::GetString(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id);
    return column != -1 ? result_->GetString(column, currentRow_) : id.GetStringDefValue();
}

void Reader::GetFloat4(const Attr::AttrId& id, float4& value) const {
    const int32_t column = CellColumn(id);
    value = column != -1 ? result_->GetFloat4(column, currentRow_) : id.GetFloat4DefValue();
}

void Reader::GetMatrix44(const Attr::AttrId& id, matrix44& value) const {
    const int32_t column = CellColumn(id);
    value = column != -1 ? result_->GetMatrix44(column, currentRow_) : id.GetMatrix44DefValue();
}

const ::Guid& Reader::GetGuid(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id);
    return column != -1 ? result_->GetGuid(column, currentRow_) : id.GetGuidDefValue();
}

const ::Blob& Reader::GetBlob(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id);
    return column != -1 ? result_->GetBlob(column, currentRow_) : id.GetBlobDefValue();
}

}  // namespace Db
