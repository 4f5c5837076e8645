// Attr::AttributeTable: the in-memory table of typed values whose columns are attributes.
// A row is one fixed-size slice of a single value buffer. It records added, changed and
// deleted rows and added columns so the database layer (Db::ValueTable) can write the
// changes back; every game entity reads and writes its attributes through one row.
//
// Cells: int, float and bool 4 bytes, float4 16, matrix44 64; string, blob and guid
// cells hold a pointer to an object the table owns (8 bytes, 8-aligned on 64-bit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/attr/attribute.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"

namespace Attr {

class AttributeTable : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(AttributeTable)

    AttributeTable();
    ~AttributeTable() override;

    /// Releases every row (cell objects, buffers, row user data). Columns, the
    /// read-write and new column lists stay; the new and deleted row lists are emptied
    /// with the rows they name.
    void Clear();

    // Columns. Row and column indices are not checked; by-id operations need the
    // attribute to have a column (test HasColumn).
    /// Appends a column filled with the attribute's default (unless inside
    /// BeginAddColumns/EndAddColumns). An existing column of the attribute is not looked for.
    void AddColumn(const AttrId& id, bool recordAsNew = true);
    void BeginAddColumns();
    void EndAddColumns();
    bool HasColumn(const AttrId& id) const { return columnIndex_.Contains(id); }
    int32_t GetColumnIndex(const AttrId& id) const;
    /// The attribute's column, or -1 when it has none (one look-up where HasColumn and
    /// GetColumnIndex would take two).
    int32_t FindColumnIndex(const AttrId& id) const {
        const int32_t index = columnIndex_.FindIndex(id);
        return index != -1 ? columnIndex_.ValueAtIndex(index) : -1;
    }
    int32_t GetNumColumns() const { return columns_.Size(); }
    const AttrId& GetColumnId(int32_t colIndex) const { return columns_[colIndex].id; }
    const ::String& GetColumnName(int32_t colIndex) const { return columns_[colIndex].id.GetName(); }
    AccessMode GetColumnAccessMode(int32_t colIndex) const { return columns_[colIndex].id.GetAccessMode(); }
    ValueType GetColumnValueType(int32_t colIndex) const { return columns_[colIndex].type; }
    /// Cell width of a value type; types outside 1 to 8 are fatal.
    static int32_t GetValueTypeSize(ValueType type);
    int32_t GetRowPitch() const { return rowPitch_; }

    // Rows.
    /// Appends a row holding the columns' defaults; returns its index.
    int32_t AddRow();
    /// Appends a row as AddRow does (recorded alike) but leaves its cells unset, for a
    /// reader that writes most of them at once: every number cell is zero and every
    /// string, blob and guid cell is empty (no object). The caller must give each cell a
    /// value, through a setter or SetCellToDefault, before the table is used otherwise.
    int32_t AddUnfilledRow();
    /// Stores the column attribute's default in the cell; the row is flagged as the
    /// setters flag it. A column of a type outside 1 to 8 is fatal.
    void SetCellToDefault(int32_t colIndex, int32_t rowIndex);
    /// Flags the row deleted (while recording); it keeps its index and values.
    void DeleteRow(int32_t rowIndex);
    void DeleteAllRows();
    /// Appends a copy of a row of this table; returns the new row's index.
    int32_t CopyRow(int32_t fromRowIndex);
    /// Copies a row of another table by attribute; target -1 appends a row first.
    /// Columns this table lacks are added when addMissingColumns is set, else skipped.
    int32_t CopyExtRow(const AttributeTable* other, int32_t otherRowIndex, bool addMissingColumns = false,
                       int32_t targetRowIndex = -1);
    int32_t GetNumRows() const { return numRows_; }
    /// Rows the buffers have room for (storage doubles, starting at 10).
    int32_t GetNumAllocatedRows() const { return allocatedRows_; }
    /// A pointer the owner keeps per row (the bound entity); never dereferenced here.
    void SetRowUserData(int32_t rowIndex, void* data) {
        rowUserData_[rowIndex] = data;
        NoteRowChange();
    }
    void* GetRowUserData(int32_t rowIndex) const { return rowUserData_[rowIndex]; }

    // Values by column index. Setters flag the row while recording.
    void SetInt(int32_t colIndex, int32_t rowIndex, int32_t value);
    void SetFloat(int32_t colIndex, int32_t rowIndex, float value);
    /// Inline: an entity's flag is written for every enable or visibility message.
    void SetBool(int32_t colIndex, int32_t rowIndex, bool value) {
        const int32_t cell = value ? 1 : 0;
        std::memcpy(Cell(colIndex, rowIndex), &cell, sizeof cell);
        NoteCellWrite(colIndex, rowIndex);
    }
    void SetFloat4(int32_t colIndex, int32_t rowIndex, const float4& value);
    void SetMatrix44(int32_t colIndex, int32_t rowIndex, const matrix44& value);
    void SetString(int32_t colIndex, int32_t rowIndex, const ::String& value);
    /// SetString from `count` bytes at `chars` (no terminator needed).
    void SetStringRange(int32_t colIndex, int32_t rowIndex, const char* chars, int32_t count);
    void SetBlob(int32_t colIndex, int32_t rowIndex, const ::Blob& value);
    void SetGuid(int32_t colIndex, int32_t rowIndex, const ::Guid& value);
    int32_t GetInt(int32_t colIndex, int32_t rowIndex) const;
    float GetFloat(int32_t colIndex, int32_t rowIndex) const;
    bool GetBool(int32_t colIndex, int32_t rowIndex) const;
    float4 GetFloat4(int32_t colIndex, int32_t rowIndex) const;
    matrix44 GetMatrix44(int32_t colIndex, int32_t rowIndex) const;
    const ::String& GetString(int32_t colIndex, int32_t rowIndex) const;
    const ::Blob& GetBlob(int32_t colIndex, int32_t rowIndex) const;
    const ::Guid& GetGuid(int32_t colIndex, int32_t rowIndex) const;

    // Values by attribute id: the column index of the id, then as above.
    void SetInt(const AttrId& id, int32_t rowIndex, int32_t value) { SetInt(GetColumnIndex(id), rowIndex, value); }
    void SetFloat(const AttrId& id, int32_t rowIndex, float value) { SetFloat(GetColumnIndex(id), rowIndex, value); }
    void SetBool(const AttrId& id, int32_t rowIndex, bool value) { SetBool(GetColumnIndex(id), rowIndex, value); }
    void SetFloat4(const AttrId& id, int32_t rowIndex, const float4& value) {
        SetFloat4(GetColumnIndex(id), rowIndex, value);
    }
    void SetMatrix44(const AttrId& id, int32_t rowIndex, const matrix44& value) {
        SetMatrix44(GetColumnIndex(id), rowIndex, value);
    }
    void SetString(const AttrId& id, int32_t rowIndex, const ::String& value) {
        SetString(GetColumnIndex(id), rowIndex, value);
    }
    void SetBlob(const AttrId& id, int32_t rowIndex, const ::Blob& value) { SetBlob(GetColumnIndex(id), rowIndex, value); }
    void SetGuid(const AttrId& id, int32_t rowIndex, const ::Guid& value) { SetGuid(GetColumnIndex(id), rowIndex, value); }
    int32_t GetInt(const AttrId& id, int32_t rowIndex) const { return GetInt(GetColumnIndex(id), rowIndex); }
    float GetFloat(const AttrId& id, int32_t rowIndex) const { return GetFloat(GetColumnIndex(id), rowIndex); }
    bool GetBool(const AttrId& id, int32_t rowIndex) const { return GetBool(GetColumnIndex(id), rowIndex); }
    float4 GetFloat4(const AttrId& id, int32_t rowIndex) const { return GetFloat4(GetColumnIndex(id), rowIndex); }
    matrix44 GetMatrix44(const AttrId& id, int32_t rowIndex) const { return GetMatrix44(GetColumnIndex(id), rowIndex); }
    const ::String& GetString(const AttrId& id, int32_t rowIndex) const { return GetString(GetColumnIndex(id), rowIndex); }
    const ::Blob& GetBlob(const AttrId& id, int32_t rowIndex) const { return GetBlob(GetColumnIndex(id), rowIndex); }
    const ::Guid& GetGuid(const AttrId& id, int32_t rowIndex) const { return GetGuid(GetColumnIndex(id), rowIndex); }

    /// Writes a Variant into a cell. Int, float and bool convert into one another's
    /// columns (an int into a bool column is stored unchanged); any other mismatch of
    /// the Variant's type and the column's is refused with a warning. A Variant type
    /// outside 1 to 8 is fatal.
    void SetVariant(int32_t colIndex, int32_t rowIndex, const Variant& value);
    void SetVariant(const AttrId& id, int32_t rowIndex, const Variant& value) {
        SetVariant(GetColumnIndex(id), rowIndex, value);
    }
    /// Writes the attribute's value into its column by the definition's value type.
    void SetAttr(const Attribute& attr, int32_t rowIndex);
    /// Address of a cell (a pointer to the owned object for string, blob and guid).
    void* GetValuePtr(int32_t colIndex, int32_t rowIndex) const {
        return valueBuffer_ + static_cast<intptr_t>(rowIndex) * rowPitch_ + columns_[colIndex].offset;
    }

    // Searches skip rows flagged deleted; results ascend.
    Array<int32_t> FindRowIndicesByAttr(const Attribute& attr, bool firstOnly) const;
    Array<int32_t> FindRowIndicesByAttrs(const Array<Attribute>& attrs, bool firstOnly) const;
    /// The first matching row, or -1.
    int32_t FindRowIndexByAttr(const Attribute& attr) const;
    int32_t FindRowIndexByAttrs(const Array<Attribute>& attrs) const;

    // Change state, read and reset by the database layer.
    void SetTrackModifications(bool track) { recording_ = track; }
    bool GetTrackModifications() const { return recording_; }
    bool HasChanges() const { return hasChanges_; }
    bool HasValueChanges() const { return valuesChanged_; }
    const Array<int32_t>& GetReadWriteColumnIndices() const { return readWriteColumns_; }
    const Array<int32_t>& GetNewColumnIndices() const { return newColumns_; }
    const Array<int32_t>& GetNewRowIndices() const { return newRows_; }
    const Array<int32_t>& GetDeletedRowIndices() const { return deletedRows_; }
    bool IsRowModified(int32_t rowIndex) const { return modifiedFlags_[rowIndex] != 0; }
    bool IsRowNew(int32_t rowIndex) const { return newFlags_[rowIndex] != 0; }
    bool IsRowDeleted(int32_t rowIndex) const { return deletedFlags_[rowIndex] != 0; }
    /// Rows flagged modified that are neither new nor deleted, ascending.
    Array<int32_t> GetModifiedRowIndices() const;
    /// Empties the new column, new row and deleted row lists and clears the new and
    /// modified flags and both table flags. Deleted rows stay flagged deleted: their
    /// database rows are gone, so searches must keep skipping them.
    void ClearModifiedState();
    void ClearNewRows();
    /// Empties the deleted rows list; the rows stay flagged deleted.
    void ClearDeletedRows();

    /// Move on with every change, recorded or not, so a reader may keep a copy of some cells
    /// and refresh it only when a count it depends on moved. The write count follows every
    /// change; the row change count rows added or deleted, a row's user data, added columns
    /// and Clear; a column's write count the writes of its cells. Writes straight through
    /// GetValuePtr are for rows just added (adding the row moved the counts).
    uint64_t GetWriteCount() const { return writeCount_; }
    uint64_t GetRowChangeCount() const { return rowChangeCount_; }
    uint64_t GetColumnWriteCount(int32_t colIndex) const { return columns_[colIndex].writes; }
    /// How many of a column's latest cell writes GetRecentWriteRow remembers.
    static constexpr int32_t RecentWrites = 16;
    /// The row of one of the column's latest cell writes: `back` 1 is the latest, up to
    /// RecentWrites (and no more than the column's write count).
    int32_t GetRecentWriteRow(int32_t colIndex, int32_t back) const {
        const Column& column = columns_[colIndex];
        return column.recentRows[(column.writes - uint64_t(back)) % RecentWrites];
    }
    /// Names this table object for the process's lifetime (an address may be reused, the
    /// serial never is).
    uint64_t GetSerial() const { return serial_; }

    /// Writes the columns and every row (deleted rows included) to the console.
    void Print() const;

private:
    struct Column {
        AttrId id;
        int32_t offset;
        /// The attribute's value type, kept here so cell access needs no definition lookup.
        ValueType type;
        /// Writes of this column's cells, and the rows of the latest ones (a ring).
        uint64_t writes;
        int32_t recentRows[RecentWrites];
    };

    void Relayout(int32_t newPitch, int32_t newAllocRows);
    /// Recomputes the column offsets; returns the row pitch.
    int32_t UpdateColumnOffsets();
    /// Re-lays the rows for the current columns and fills the columns from the given one
    /// on with their defaults.
    void LayOutNewColumns(int32_t firstNewColumn);
    void FillColumnWithDefault(int32_t colIndex);
    template <class T>
    void SetPlain(int32_t colIndex, int32_t rowIndex, const T& value);
    template <class T>
    T GetPlain(int32_t colIndex, int32_t rowIndex) const;
    template <class T>
    void SetObject(int32_t colIndex, int32_t rowIndex, const T& value);
    template <class T>
    const T& GetObject(int32_t colIndex, int32_t rowIndex) const;
    /// Copies one cell of a table (this one or another) by the source column's type.
    void CopyCell(const AttributeTable* from, int32_t fromCol, int32_t fromRow, int32_t colIndex, int32_t rowIndex,
                  const char* unsupportedTypeError);
    void NoteRowChange() {
        writeCount_++;
        rowChangeCount_++;
    }
    void NoteCellWrite(int32_t colIndex, int32_t rowIndex) {
        Column& column = columns_[colIndex];
        column.recentRows[column.writes % RecentWrites] = rowIndex;
        column.writes++;
        FlagRowModified(rowIndex);
    }
    void FlagRowModified(int32_t rowIndex) {
        writeCount_++;
        if (recording_) {
            modifiedFlags_[rowIndex] = 1;
            hasChanges_ = true;
            valuesChanged_ = true;
        }
    }
    bool RowMatches(const Array<int32_t>& colIndices, const Array<Attribute>& attrs, int32_t rowIndex) const;
    /// Destroys every string, blob and guid cell object (Clear then frees their blocks).
    void ReleaseCellObjects();
    /// Room for one cell object. Cell objects live until Clear, so they are handed out
    /// front to back from blocks of the Object Heap rather than one allocation each.
    void* AllocCellObject(size_t size, size_t alignment);
    uint8_t* Cell(int32_t colIndex, int32_t rowIndex) const {
        return static_cast<uint8_t*>(GetValuePtr(colIndex, rowIndex));
    }

    Array<Column> columns_;
    SortedMap<AttrId, int32_t> columnIndex_;
    Array<int32_t> readWriteColumns_;
    Array<int32_t> newColumns_;
    Array<int32_t> newRows_;
    Array<int32_t> deletedRows_;
    Array<void*> rowUserData_;
    int32_t rowPitch_;
    int32_t numRows_;
    int32_t allocatedRows_;
    uint8_t* valueBuffer_;
    uint8_t* modifiedFlags_;
    uint8_t* deletedFlags_;
    uint8_t* newFlags_;
    /// Newest block of cell objects; each block starts with a pointer to the one before.
    uint8_t* objectBlock_;
    size_t objectBlockUsed_;
    size_t objectBlockSize_;
    uint64_t writeCount_;
    uint64_t rowChangeCount_;
    uint64_t serial_;
    bool recording_;
    bool hasChanges_;
    bool valuesChanged_;
    bool addingColumns_;
    int32_t firstNewColumn_;
};

}  // namespace Attr
