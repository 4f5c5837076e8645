// Index: layout and buffers; columns; rows; typed cells; Variant and attribute writes;
// searches; change state; debug output.
#include "db/attr/attributetable.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/core/debug.h"
#include "foundation/math/scalar.h"
#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(Attr::AttributeTable, "ATTT", Core::RefCounted);

namespace Attr {

namespace {

constexpr int32_t kListCapacity = 128;
// Capacity of the first row allocation; AddUnfilledRow then doubles it, so the buffers hold 10,
// 20, 40 rows and so on.
constexpr int32_t kFirstAllocatedRows = 10;
// Object cells hold a pointer; they are kept pointer-aligned within the row.
constexpr int32_t kPointerSize = static_cast<int32_t>(sizeof(void*));

// String, blob and guid cells hold a pointer to a table-owned object instead of the value, so only
// these columns are pointer-aligned by UpdateColumnOffsets and visited by ReleaseCellObjects.
bool IsObjectType(ValueType type) { return type == StringType || type == BlobType || type == GuidType; }

// Rounds value up to a multiple of alignment, e.g. AlignUp(13, 8) = (13 + 7) / 8 * 8 = 16; an
// already aligned value comes back unchanged.
int32_t AlignUp(int32_t value, int32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

template <class T>
T* LoadObject(const uint8_t* cell) {
    // The pointer is copied out of the cell bytes with memcpy rather than read through a cast of
    // the byte address; a null result means the cell has no object yet.
    T* object;
    std::memcpy(&object, cell, sizeof(object));
    return object;
}

template <class T>
void StoreObject(uint8_t* cell, T* object) {
    std::memcpy(cell, &object, sizeof(object));
}

template <class T>
void DestroyObject(T* object) {
    // Runs only the destructor: the storage belongs to an object block and is returned when Clear
    // frees the blocks.
    object->~T();
}

// Cell object blocks: the first grows by doubling up to the largest.
constexpr size_t kFirstObjectBlock = 1024;
// Upper bound for the doubling; an object too large for a capped block gets a block sized to hold
// it alone.
constexpr size_t kLargestObjectBlock = 64 * 1024;
// The block header (the previous block's address), padded so objects start 16-aligned.
constexpr size_t kObjectBlockHeader = 16;

// Process-wide source of table serials; relaxed ordering suffices because only distinct values are
// needed, and starting at 1 means no table gets serial 0.
std::atomic<uint64_t> nextSerial{1};

}  // namespace

// ---- construction, layout and buffers ----

AttributeTable::AttributeTable()
    : columns_(kListCapacity, kListCapacity),
      readWriteColumns_(kListCapacity, kListCapacity),
      newColumns_(kListCapacity, kListCapacity),
      newRows_(kListCapacity, kListCapacity),
      deletedRows_(kListCapacity, kListCapacity),
      rowUserData_(kListCapacity, kListCapacity),
      rowPitch_(0),
      numRows_(0),
      allocatedRows_(0),
      valueBuffer_(nullptr),
      modifiedFlags_(nullptr),
      deletedFlags_(nullptr),
      newFlags_(nullptr),
      objectBlock_(nullptr),
      objectBlockUsed_(0),
      objectBlockSize_(0),
      writeCount_(0),
      rowChangeCount_(0),
      serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)),
      recording_(true),
      hasChanges_(false),
      valuesChanged_(false),
      addingColumns_(false),
      firstNewColumn_(-1) {}

// Clear destroys the cell objects and frees the buffers and object blocks; the Array and SortedMap
// members are left to their own destructors.
AttributeTable::~AttributeTable() { Clear(); }

void AttributeTable::ReleaseCellObjects() {
    // Columns whose cells hold object pointers, collected once so the row loop skips number
    // columns; a table with none returns at once.
    Array<int32_t> objectColumns;
    for (int32_t col = 0; col < columns_.Size(); col++) {
        if (IsObjectType(columns_[col].type)) objectColumns.Append(col);
    }
    if (objectColumns.IsEmpty()) return;
    // Row by row, so the buffer is walked once front to back.
    for (int32_t row = 0; row < numRows_; row++) {
        for (const int32_t col : objectColumns) {
            uint8_t* cell = Cell(col, row);
            switch (columns_[col].type) {
                case StringType:
                    // A null cell, such as an AddUnfilledRow cell never given a value, has nothing
                    // to destroy.
                    if (::String* s = LoadObject<::String>(cell)) DestroyObject(s);
                    break;
                case BlobType:
                    if (::Blob* b = LoadObject<::Blob>(cell)) DestroyObject(b);
                    break;
                case GuidType:
                    if (::Guid* g = LoadObject<::Guid>(cell)) DestroyObject(g);
                    break;
                default: break;
            }
            // Emptying the cell keeps any later look at it from reaching a destroyed object.
            StoreObject<void>(cell, nullptr);
        }
    }
}

// Bump allocation: the offset is rounded up to alignment inside the newest block, which is used
// until the next object would not fit; the unused tail of a full block is abandoned. Example: a
// first call with size 32 and alignment 8 creates a 1024-byte block, returns block + 16 and leaves
// objectBlockUsed_ at 48.
void* AttributeTable::AllocCellObject(size_t size, size_t alignment) {
    size_t offset = (objectBlockUsed_ + alignment - 1) / alignment * alignment;
    if (objectBlock_ == nullptr || offset + size > objectBlockSize_) {
        // Each new block doubles the previous size (1024, 2048, up to 64 KiB); the last check
        // widens a block so an object bigger than the cap still fits after the header.
        size_t blockSize = objectBlockSize_ == 0 ? kFirstObjectBlock : objectBlockSize_ * 2;
        if (blockSize > kLargestObjectBlock) blockSize = kLargestObjectBlock;
        if (blockSize < kObjectBlockHeader + size) blockSize = kObjectBlockHeader + size;
        auto* block = static_cast<uint8_t*>(Memory::Alloc(Memory::ObjectHeap, blockSize));
        // The new block's header records the previous newest block, chaining every block so Clear
        // can walk and free them all.
        std::memcpy(block, &objectBlock_, sizeof(objectBlock_));
        objectBlock_ = block;
        objectBlockSize_ = blockSize;
        offset = kObjectBlockHeader;
    }
    objectBlockUsed_ = offset + size;
    return objectBlock_ + offset;
}

// Destroys the cell objects, frees the value buffer, the object blocks and the three flag arrays,
// and resets the row counts; columns and the column lists are left as they are.
void AttributeTable::Clear() {
    // Objects are destroyed before the buffer goes because their pointers live in the buffer's
    // cells; the blocks holding the objects are freed afterwards.
    if (valueBuffer_ != nullptr) {
        ReleaseCellObjects();
        Memory::Free(Memory::DefaultHeap, valueBuffer_);
    }
    // Walks the block chain newest to oldest, reading each block's header before freeing it.
    while (objectBlock_ != nullptr) {
        uint8_t* previous;
        std::memcpy(&previous, objectBlock_, sizeof(previous));
        Memory::Free(Memory::ObjectHeap, objectBlock_);
        objectBlock_ = previous;
    }
    objectBlockUsed_ = 0;
    objectBlockSize_ = 0;
    if (modifiedFlags_ != nullptr) Memory::Free(Memory::DefaultHeap, modifiedFlags_);
    if (deletedFlags_ != nullptr) Memory::Free(Memory::DefaultHeap, deletedFlags_);
    if (newFlags_ != nullptr) Memory::Free(Memory::DefaultHeap, newFlags_);
    // With all four pointers null, the next Relayout treats its growth as a first allocation with
    // nothing to copy.
    valueBuffer_ = modifiedFlags_ = deletedFlags_ = newFlags_ = nullptr;
    numRows_ = 0;
    allocatedRows_ = 0;
    // Moves the write and row change counts so readers caching rows see that every row is gone;
    // Clear itself then leaves both change flags false.
    NoteRowChange();
    hasChanges_ = false;
    valuesChanged_ = false;
    rowUserData_.Clear();
    // The rows these lists name are gone; stale indices would make a later commit read
    // rows that no longer exist, or rows of a later query under the old rows' names.
    newRows_.Clear();
    deletedRows_.Clear();
}

// Cell width in bytes; pointer types take the size of a pointer, so a string cell is 8 bytes on a
// 64-bit build.
int32_t AttributeTable::GetValueTypeSize(ValueType type) {
    switch (type) {
        case IntType:
        case FloatType:
        case BoolType: return 4;
        case Float4Type: return 16;
        case Matrix44Type: return 64;
        case StringType:
        case BlobType:
        case GuidType: return kPointerSize;
        default: Error("GetValueTypeSize(): invalid type!\n");
    }
}

// Assigns offsets in column order, padding only before pointer cells. Example on a 64-bit build
// with columns int, string, float: int at 0 (to 4), string aligned to 8 (to 16), float at 16 (to
// 20), and the pitch rounds 20 up to 24. Since offsets follow column order, appending a column
// never moves an earlier column's offset.
int32_t AttributeTable::UpdateColumnOffsets() {
    int32_t offset = 0;
    bool hasObjects = false;
    for (Column& column : columns_) {
        const ValueType type = column.type;
        const int32_t size = GetValueTypeSize(type);
        if (IsObjectType(type)) {
            offset = AlignUp(offset, kPointerSize);
            hasObjects = true;
        }
        column.offset = offset;
        offset += size;
    }
    // Rows start pointer-aligned when they hold pointers (the buffer itself is 16-aligned).
    return AlignUp(offset, hasObjects ? kPointerSize : 4);
}

// Reallocates the value buffer and the three flag arrays for newAllocRows rows of newPitch bytes,
// copying the first numRows_ rows and zero-filling the rest, so cells past the row count stay zero
// as AddUnfilledRow expects. Object cells move only as pointers; the objects stay in their blocks.
void AttributeTable::Relayout(int32_t newPitch, int32_t newAllocRows) {
    allocatedRows_ = newAllocRows;
    // The size_t product keeps pitch times rows from overflowing 32 bits for large tables.
    const size_t bufferSize = static_cast<size_t>(newPitch) * static_cast<size_t>(newAllocRows);
    // A table without columns still has rows: keep a non-empty block so the pointer is valid.
    const size_t blockSize = bufferSize > 0 ? bufferSize : 1;
    uint8_t* buffer = static_cast<uint8_t*>(Memory::Alloc(Memory::DefaultHeap, blockSize));
    // With an unchanged pitch each row keeps its place, so one copy of numRows_ * pitch bytes is
    // enough. This also happens when an appended column fits into the row's end padding: int,
    // string, float (pitch 24) plus an int at 20 still has pitch 24.
    if (valueBuffer_ != nullptr && newPitch == rowPitch_) {
        // The used rows are copied in one piece; only the rest needs zeroing.
        const size_t used = static_cast<size_t>(numRows_) * static_cast<size_t>(newPitch);
        std::memcpy(buffer, valueBuffer_, used);
        std::memset(buffer + used, 0, blockSize - used);
    } else {
        std::memset(buffer, 0, blockSize);
        // A changed pitch moves every row: each old row's rowPitch_ bytes land at the start of its
        // new row, where the earlier columns keep their offsets; LayOutNewColumns then fills the
        // appended columns.
        for (int32_t row = 0; valueBuffer_ != nullptr && row < numRows_; row++) {
            std::memcpy(buffer + static_cast<size_t>(row) * newPitch, valueBuffer_ + static_cast<size_t>(row) * rowPitch_,
                        static_cast<size_t>(rowPitch_));
        }
    }
    if (valueBuffer_ != nullptr) Memory::Free(Memory::DefaultHeap, valueBuffer_);
    valueBuffer_ = buffer;

    // The modified, deleted and new flags take one byte per row; each array is replaced by a
    // zeroed one of the new size with the first numRows_ flags carried over.
    uint8_t** flags[3] = {&modifiedFlags_, &deletedFlags_, &newFlags_};
    for (uint8_t** flagArray : flags) {
        uint8_t* fresh = static_cast<uint8_t*>(Memory::Alloc(Memory::DefaultHeap, static_cast<size_t>(newAllocRows)));
        std::memset(fresh, 0, static_cast<size_t>(newAllocRows));
        if (*flagArray != nullptr) {
            std::memcpy(fresh, *flagArray, static_cast<size_t>(numRows_));
            Memory::Free(Memory::DefaultHeap, *flagArray);
        }
        *flagArray = fresh;
    }
    // Set last, because the copy loop above needs the old pitch to find the old rows.
    rowPitch_ = newPitch;
}

// ---- columns ----

void AttributeTable::AddColumn(const AttrId& id, bool recordAsNew) {
    // The column is appended without looking for an existing one of the same attribute; its write
    // count starts at 0 and its offset comes from the next layout.
    columns_.Append(Column{id, 0, id.GetValueType(), 0, {}});
    const int32_t colIndex = columns_.Size() - 1;
    // While recording, the column is listed as new only when recordAsNew is set, but the table
    // counts as changed either way.
    if (recording_) {
        if (recordAsNew) newColumns_.Append(colIndex);
        hasChanges_ = true;
    }
    if (id.GetAccessMode() == ReadWrite) {
        readWriteColumns_.Append(colIndex);
    }
    columnIndex_.Add(id, colIndex);
    NoteRowChange();
    // Inside BeginAddColumns/EndAddColumns the layout waits, so adding n columns re-lays the rows
    // once instead of n times.
    if (addingColumns_) {
        return;
    }
    LayOutNewColumns(colIndex);
}

// With rows present, the buffers are reallocated to exactly numRows_ rows at the new pitch, so the
// next AddUnfilledRow doubles them; with none, only the pitch changes and the first row allocation
// uses it.
void AttributeTable::LayOutNewColumns(int32_t firstNewColumn) {
    const int32_t pitch = UpdateColumnOffsets();
    if (numRows_ >= 1) {
        Relayout(pitch, numRows_);
    } else {
        rowPitch_ = pitch;
    }
    // Every column from firstNewColumn on gets its default in every existing row through the
    // setters, so while recording each row is flagged modified.
    for (int32_t col = firstNewColumn; col < columns_.Size(); col++) {
        FillColumnWithDefault(col);
    }
}

void AttributeTable::BeginAddColumns() {
    addingColumns_ = true;
    // Columns appended from here on form the batch that EndAddColumns lays out.
    firstNewColumn_ = columns_.Size();
}

void AttributeTable::EndAddColumns() {
    addingColumns_ = false;
    // Nothing to lay out when no column was added since BeginAddColumns, or when firstNewColumn_
    // still has its initial -1.
    if (firstNewColumn_ < 0 || columns_.Size() <= firstNewColumn_) {
        return;
    }
    LayOutNewColumns(firstNewColumn_);
}

int32_t AttributeTable::GetColumnIndex(const AttrId& id) const {
    // A missing attribute is fatal here; FindColumnIndex is the form that returns -1 instead.
    const int32_t index = columnIndex_.FindIndex(id);
    if (index == -1) {
        Error("AttributeTable::GetColumnIndex(): no column for attribute '%s'!",
              id.IsValid() ? id.GetName().AsCharPtr() : "(null)");
    }
    return columnIndex_.ValueAtIndex(index);
}

void AttributeTable::SetCellToDefault(int32_t colIndex, int32_t rowIndex) {
    const Column& column = columns_[colIndex];
    const Variant& def = column.id.GetDefaultValue();
    // Goes through the typed setter of the column's type, so an object cell gets its object
    // created or overwritten as with any other write.
    switch (column.type) {
        case IntType: SetInt(colIndex, rowIndex, def.GetInt()); break;
        case FloatType: SetFloat(colIndex, rowIndex, def.GetFloat()); break;
        case BoolType: SetBool(colIndex, rowIndex, def.GetBool()); break;
        case Float4Type: SetFloat4(colIndex, rowIndex, def.GetFloat4()); break;
        case Matrix44Type: SetMatrix44(colIndex, rowIndex, def.GetMatrix44()); break;
        case StringType: SetString(colIndex, rowIndex, def.GetString()); break;
        case BlobType: SetBlob(colIndex, rowIndex, def.GetBlob()); break;
        case GuidType: SetGuid(colIndex, rowIndex, def.GetGuid()); break;
        default: Error("Invalid column attribute type!");
    }
}

void AttributeTable::FillColumnWithDefault(int32_t colIndex) {
    for (int32_t row = 0; row < numRows_; row++) {
        SetCellToDefault(colIndex, row);
    }
}

// ---- rows ----

int32_t AttributeTable::AddRow() {
    // AddRow is AddUnfilledRow plus a default in every cell; this is where each object cell of the
    // row first gets its object.
    const int32_t row = AddUnfilledRow();
    for (int32_t col = 0; col < columns_.Size(); col++) {
        SetCellToDefault(col, row);
    }
    return row;
}

int32_t AttributeTable::AddUnfilledRow() {
    // Cells past the row count are always zero: the buffers are zero-filled when laid
    // out and rows are never removed, so the new row's object cells are empty.
    if (numRows_ == allocatedRows_) {
        // Full buffers grow before the row is taken: to 10 rows the first time, then to twice the
        // current count.
        Relayout(rowPitch_, allocatedRows_ == 0 ? kFirstAllocatedRows : 2 * allocatedRows_);
    }
    const int32_t row = numRows_;
    // The row is recorded as new only while recording; rowUserData_ grows with every row either
    // way, keeping one entry per row.
    if (recording_) {
        newRows_.Append(row);
        newFlags_[row] = 1;
        hasChanges_ = true;
    }
    rowUserData_.Append(nullptr);
    numRows_++;
    NoteRowChange();
    return row;
}

void AttributeTable::DeleteRow(int32_t rowIndex) {
    // The row is not removed: it keeps its index, values and cell objects, and only the deleted
    // flag (set while recording) makes searches skip it. Its user data is cleared whether
    // recording or not.
    if (recording_) {
        deletedRows_.Append(rowIndex);
        deletedFlags_[rowIndex] = 1;
        hasChanges_ = true;
    }
    rowUserData_[rowIndex] = nullptr;
    NoteRowChange();
}

void AttributeTable::DeleteAllRows() {
    // Every row index is passed, including rows already flagged deleted.
    for (int32_t row = 0; row < numRows_; row++) {
        DeleteRow(row);
    }
}

int32_t AttributeTable::CopyRow(int32_t fromRowIndex) {
    // The target row gets defaults first, so each object cell already has an object for CopyCell
    // to assign into. AddRow may reallocate the value buffer, but the source is read afterwards by
    // index, and object references point into the object blocks, which do not move.
    const int32_t to = AddRow();
    for (int32_t col = 0; col < columns_.Size(); col++) {
        CopyCell(this, col, fromRowIndex, col, to, "AttributeTable::CopyRow(): unsupported attribute type!");
    }
    return to;
}

int32_t AttributeTable::CopyExtRow(const AttributeTable* other, int32_t otherRowIndex, bool addMissingColumns,
                                   int32_t targetRowIndex) {
    // -1 appends a fresh row holding the defaults.
    if (targetRowIndex == -1) {
        targetRowIndex = AddRow();
    }
    // Columns are matched by attribute id, not position. Outside a column batch, a column added
    // here is laid out and filled with defaults in every row, the target included, before its cell
    // is copied.
    for (int32_t otherCol = 0; otherCol < other->GetNumColumns(); otherCol++) {
        const AttrId id = other->GetColumnId(otherCol);
        if (addMissingColumns && !HasColumn(id)) {
            AddColumn(id, true);
        }
        if (!HasColumn(id)) {
            continue;
        }
        CopyCell(other, otherCol, otherRowIndex, GetColumnIndex(id), targetRowIndex,
                 "AttributeTable::CopyExtRow(): unsupported attribute type!");
    }
    return targetRowIndex;
}

void AttributeTable::CopyCell(const AttributeTable* from, int32_t fromCol, int32_t fromRow, int32_t colIndex,
                              int32_t rowIndex, const char* unsupportedTypeError) {
    // Dispatches on the source column's type and writes with the matching setter of the target;
    // columns sharing an attribute id have that same type.
    switch (from->GetColumnValueType(fromCol)) {
        case IntType: SetInt(colIndex, rowIndex, from->GetInt(fromCol, fromRow)); break;
        case FloatType: SetFloat(colIndex, rowIndex, from->GetFloat(fromCol, fromRow)); break;
        case BoolType: SetBool(colIndex, rowIndex, from->GetBool(fromCol, fromRow)); break;
        case Float4Type: SetFloat4(colIndex, rowIndex, from->GetFloat4(fromCol, fromRow)); break;
        case Matrix44Type: SetMatrix44(colIndex, rowIndex, from->GetMatrix44(fromCol, fromRow)); break;
        case StringType: SetString(colIndex, rowIndex, from->GetString(fromCol, fromRow)); break;
        case BlobType: SetBlob(colIndex, rowIndex, from->GetBlob(fromCol, fromRow)); break;
        case GuidType: SetGuid(colIndex, rowIndex, from->GetGuid(fromCol, fromRow)); break;
        default: Error("%s", unsupportedTypeError);
    }
}

// ---- typed cells ----

// Number cells are stored and read with memcpy: cells are only 4-aligned.
template <class T>
void AttributeTable::SetPlain(int32_t colIndex, int32_t rowIndex, const T& value) {
    // Writes sizeof(T) bytes, so T must be no wider than the column's cell; Float4Cell (16) and
    // Matrix44Cell (64) match their cell sizes.
    std::memcpy(Cell(colIndex, rowIndex), &value, sizeof(T));
    NoteCellWrite(colIndex, rowIndex);
}

template <class T>
T AttributeTable::GetPlain(int32_t colIndex, int32_t rowIndex) const {
    T value;
    std::memcpy(&value, Cell(colIndex, rowIndex), sizeof(T));
    return value;
}

// The keeping rule of object cells: an existing object takes the value, an empty cell
// gets a new copy.
template <class T>
void AttributeTable::SetObject(int32_t colIndex, int32_t rowIndex, const T& value) {
    uint8_t* cell = Cell(colIndex, rowIndex);
    T* object = LoadObject<T>(cell);
    // An empty cell gets a copy constructed in object-block storage, its pointer stored in the
    // cell; a filled cell is assigned in place unless value is that very object, as when
    // GetString's result for the same cell is passed back.
    if (object == nullptr) {
        StoreObject(cell, new (AllocCellObject(sizeof(T), alignof(T))) T(value));
    } else if (object != &value) {
        *object = value;
    }
    NoteCellWrite(colIndex, rowIndex);
}

template <class T>
const T& AttributeTable::GetObject(int32_t colIndex, int32_t rowIndex) const {
    // Precondition: the cell holds an object, which every setter and SetCellToDefault ensure.
    return *LoadObject<T>(Cell(colIndex, rowIndex));
}

namespace {
// Plain float arrays shaped like the 16-byte float4 and 64-byte matrix44 cells, so SetPlain and
// GetPlain copy them without relying on the math types' layout.
struct Float4Cell {
    float v[4];
};
struct Matrix44Cell {
    float v[16];
};
}  // namespace

void AttributeTable::SetInt(int32_t colIndex, int32_t rowIndex, int32_t value) { SetPlain(colIndex, rowIndex, value); }

void AttributeTable::SetFloat(int32_t colIndex, int32_t rowIndex, float value) { SetPlain(colIndex, rowIndex, value); }

void AttributeTable::SetFloat4(int32_t colIndex, int32_t rowIndex, const float4& value) {
    SetPlain(colIndex, rowIndex, Float4Cell{{value.x(), value.y(), value.z(), value.w()}});
}

void AttributeTable::SetMatrix44(int32_t colIndex, int32_t rowIndex, const matrix44& value) {
    Matrix44Cell cell;
    // The matrix's 16 floats are copied in data() order and read back the same way by GetMatrix44.
    std::memcpy(cell.v, value.data(), sizeof(cell.v));
    SetPlain(colIndex, rowIndex, cell);
}

void AttributeTable::SetString(int32_t colIndex, int32_t rowIndex, const ::String& value) {
    SetObject(colIndex, rowIndex, value);
}

void AttributeTable::SetStringRange(int32_t colIndex, int32_t rowIndex, const char* chars, int32_t count) {
    uint8_t* cell = Cell(colIndex, rowIndex);
    ::String* object = LoadObject<::String>(cell);
    // As in SetObject, an empty cell gets a new String in object-block storage; an existing one is
    // reset in place.
    if (object == nullptr) {
        object = new (AllocCellObject(sizeof(::String), alignof(::String)))::String;
        StoreObject(cell, object);
    }
    // A null chars pointer stores the empty string whatever count says.
    object->Set(chars != nullptr ? chars : "", chars != nullptr ? count : 0);
    NoteCellWrite(colIndex, rowIndex);
}

void AttributeTable::SetBlob(int32_t colIndex, int32_t rowIndex, const ::Blob& value) {
    SetObject(colIndex, rowIndex, value);
}

void AttributeTable::SetGuid(int32_t colIndex, int32_t rowIndex, const ::Guid& value) {
    SetObject(colIndex, rowIndex, value);
}

int32_t AttributeTable::GetInt(int32_t colIndex, int32_t rowIndex) const { return GetPlain<int32_t>(colIndex, rowIndex); }

float AttributeTable::GetFloat(int32_t colIndex, int32_t rowIndex) const { return GetPlain<float>(colIndex, rowIndex); }

// Bool cells are 4-byte ints; any non-zero value reads as true, including an int such as 5 stored
// by SetVariant.
bool AttributeTable::GetBool(int32_t colIndex, int32_t rowIndex) const { return GetInt(colIndex, rowIndex) != 0; }

float4 AttributeTable::GetFloat4(int32_t colIndex, int32_t rowIndex) const {
    const Float4Cell cell = GetPlain<Float4Cell>(colIndex, rowIndex);
    return float4(cell.v[0], cell.v[1], cell.v[2], cell.v[3]);
}

matrix44 AttributeTable::GetMatrix44(int32_t colIndex, int32_t rowIndex) const {
    const Matrix44Cell cell = GetPlain<Matrix44Cell>(colIndex, rowIndex);
    matrix44 value;
    std::memcpy(value.data(), cell.v, sizeof(cell.v));
    return value;
}

const ::String& AttributeTable::GetString(int32_t colIndex, int32_t rowIndex) const {
    return GetObject<::String>(colIndex, rowIndex);
}

const ::Blob& AttributeTable::GetBlob(int32_t colIndex, int32_t rowIndex) const {
    return GetObject<::Blob>(colIndex, rowIndex);
}

const ::Guid& AttributeTable::GetGuid(int32_t colIndex, int32_t rowIndex) const {
    return GetObject<::Guid>(colIndex, rowIndex);
}

// ---- Variant and attribute writes ----

void AttributeTable::SetVariant(int32_t colIndex, int32_t rowIndex, const Variant& value) {
    const Variant::Type valueType = value.GetType();
    // Only Variant types Int through Guid can be stored; others are fatal before any conversion.
    if (valueType < Variant::Int || valueType > Variant::Guid) {
        Error("AttributeTable::SetVariant(): invalid attribute type!");
    }
    // The cell layout is the column's: a value is only stored in a form that layout can
    // hold, so an object pointer is never read from a number or the reverse.
    const ValueType columnType = GetColumnValueType(colIndex);
    // Int, float and bool Variants are interchangeable among the three number column types; every
    // other column type needs an exact type match.
    const bool scalarValue = valueType == Variant::Int || valueType == Variant::Float || valueType == Variant::Bool;
    switch (columnType) {
        case IntType:
            if (!scalarValue) break;
            // A Float Variant goes through ClampToInt; a Bool Variant stores 1 or 0.
            SetInt(colIndex, rowIndex,
                   valueType == Variant::Int     ? value.GetInt()
                   : valueType == Variant::Float ? ClampToInt(value.GetFloat())
                                                 : (value.GetBool() ? 1 : 0));
            return;
        case FloatType:
            if (!scalarValue) break;
            // Example: Int 3 stores 3.0f and Bool true stores 1.0f.
            SetFloat(colIndex, rowIndex,
                     valueType == Variant::Float ? value.GetFloat()
                     : valueType == Variant::Int ? static_cast<float>(value.GetInt())
                                                 : (value.GetBool() ? 1.0f : 0.0f));
            return;
        case BoolType:
            if (!scalarValue) break;
            if (valueType == Variant::Int) {
                SetInt(colIndex, rowIndex, value.GetInt());  // stored unchanged; reads as value != 0
            } else {
                // A float counts as true when non-zero, so 0.5 stores true and -0.0 stores false.
                SetBool(colIndex, rowIndex, valueType == Variant::Bool ? value.GetBool() : value.GetFloat() != 0.0f);
            }
            return;
        default:
            // The other types take only a value of their own type.
            if (valueType != static_cast<Variant::Type>(columnType)) break;
            // The match above compares the column's ValueType with the Variant's type by number,
            // as the warning below also casts one to the other.
            switch (columnType) {
                case Float4Type: SetFloat4(colIndex, rowIndex, value.GetFloat4()); return;
                case Matrix44Type: SetMatrix44(colIndex, rowIndex, value.GetMatrix44()); return;
                case StringType: SetString(colIndex, rowIndex, value.GetString()); return;
                case BlobType: SetBlob(colIndex, rowIndex, value.GetBlob()); return;
                case GuidType: SetGuid(colIndex, rowIndex, value.GetGuid()); return;
                default: break;
            }
            break;
    }
    // Every refused write ends here: the cell, the column's write count and the row's flags stay
    // as they were.
    Warning("AttributeTable::SetVariant(): a %s value does not fit attribute '%s' (%s); row %d left unchanged\n",
            Variant::TypeToString(valueType).AsCharPtr(), GetColumnName(colIndex).AsCharPtr(),
            Variant::TypeToString(static_cast<Variant::Type>(columnType)).AsCharPtr(), rowIndex);
}

void AttributeTable::SetAttr(const Attribute& attr, int32_t rowIndex) {
    const ValueType type = attr.GetAttrId().GetValueType();
    // A definition type outside Int to Guid is fatal before the column is looked up, and the
    // look-up itself is fatal when the table has no column for the attribute.
    if (type < IntType || type > GuidType) {
        Error("Invalid value type!");
    }
    // A value of its definition's type is written by the typed setter of that type; one
    // of another type is converted or refused. SetVariant does both.
    SetVariant(GetColumnIndex(attr.GetAttrId()), rowIndex, attr.GetValue());
}

// ---- searches ----

bool AttributeTable::RowMatches(const Array<int32_t>& colIndices, const Array<Attribute>& attrs,
                                int32_t rowIndex) const {
    // colIndices is parallel to attrs, one column per attribute in the same order; an empty attrs
    // list matches every row.
    for (int32_t i = 0; i < attrs.Size(); i++) {
        const int32_t col = colIndices[i];
        const Attribute& attr = attrs[i];
        const ValueType type = GetColumnValueType(col);
        // A value of another type than the column's matches nothing (and is never read
        // as the column's type).
        if (attr.GetValueType() != type) return false;
        bool equal = false;
        switch (type) {
            case IntType: equal = GetInt(col, rowIndex) == attr.GetInt(); break;
            // Floats are compared with ==, so NaN never matches and 0.0 matches -0.0.
            case FloatType: equal = GetFloat(col, rowIndex) == attr.GetFloat(); break;
            case BoolType: equal = GetBool(col, rowIndex) == attr.GetBool(); break;
            case Float4Type: equal = GetFloat4(col, rowIndex) == attr.GetFloat4(); break;
            case StringType: equal = GetString(col, rowIndex) == attr.GetString(); break;
            case BlobType: equal = GetBlob(col, rowIndex).Compare(attr.GetBlob()) == 0; break;
            case GuidType: equal = GetGuid(col, rowIndex) == attr.GetGuid(); break;
            case Matrix44Type: {
                const matrix44 cell = GetMatrix44(col, rowIndex);
                const float* a = cell.data();
                const float* b = attr.GetMatrix44().data();
                equal = true;
                // Element by element over the 16 floats, stopping at the first difference.
                for (int k = 0; k < 16 && equal; k++) equal = a[k] == b[k];
                break;
            }
            default: break;
        }
        if (!equal) return false;
    }
    return true;
}

Array<int32_t> AttributeTable::FindRowIndicesByAttrs(const Array<Attribute>& attrs, bool firstOnly) const {
    Array<int32_t> colIndices;
    // Column indices are looked up once per query rather than once per row; an attribute without a
    // column is fatal here.
    for (const Attribute& attr : attrs) {
        colIndices.Append(GetColumnIndex(attr.GetAttrId()));
    }
    Array<int32_t> result;
    for (int32_t row = 0; row < numRows_; row++) {
        // Deleted rows stay in the buffer with their old values, so they must be skipped
        // explicitly.
        if (deletedFlags_[row] == 1) continue;
        if (RowMatches(colIndices, attrs, row)) {
            result.Append(row);
            // With firstOnly the result holds at most the lowest matching row.
            if (firstOnly) break;
        }
    }
    return result;
}

Array<int32_t> AttributeTable::FindRowIndicesByAttr(const Attribute& attr, bool firstOnly) const {
    Array<Attribute> attrs;
    attrs.Append(attr);
    return FindRowIndicesByAttrs(attrs, firstOnly);
}

int32_t AttributeTable::FindRowIndexByAttr(const Attribute& attr) const {
    const Array<int32_t> rows = FindRowIndicesByAttr(attr, true);
    // -1 when no row that is not deleted matches.
    return rows.IsEmpty() ? -1 : rows[0];
}

int32_t AttributeTable::FindRowIndexByAttrs(const Array<Attribute>& attrs) const {
    const Array<int32_t> rows = FindRowIndicesByAttrs(attrs, true);
    return rows.IsEmpty() ? -1 : rows[0];
}

// ---- change state ----

Array<int32_t> AttributeTable::GetModifiedRowIndices() const {
    Array<int32_t> result;
    for (int32_t row = 0; row < numRows_; row++) {
        // New and deleted rows are left out even when flagged modified; AddRow's default writes
        // flag every new row modified.
        if (modifiedFlags_[row] == 1 && newFlags_[row] == 0 && deletedFlags_[row] == 0) {
            result.Append(row);
        }
    }
    return result;
}

void AttributeTable::ClearModifiedState() {
    newColumns_.Clear();
    newRows_.Clear();
    deletedRows_.Clear();
    // The flag arrays need not exist yet while the table has no rows, hence the guard.
    if (numRows_ > 0) {
        std::memset(modifiedFlags_, 0, static_cast<size_t>(numRows_));
        std::memset(newFlags_, 0, static_cast<size_t>(numRows_));
    }
    hasChanges_ = false;
    valuesChanged_ = false;
}

void AttributeTable::ClearNewRows() {
    // Unlike ClearModifiedState, this leaves the modified flags, the deleted rows list and both
    // table flags as they are.
    newRows_.Clear();
    if (numRows_ > 0) {
        std::memset(newFlags_, 0, static_cast<size_t>(numRows_));
    }
}

void AttributeTable::ClearDeletedRows() { deletedRows_.Clear(); }

// ---- debug output ----

void AttributeTable::Print() const {
    // One header entry per column as name(type,rw or ro), tab-separated, then one line per row.
    for (int32_t col = 0; col < columns_.Size(); col++) {
        ::Print("%s(%s,%s)\t", GetColumnName(col).AsCharPtr(),
                Variant::TypeToString(static_cast<Variant::Type>(GetColumnValueType(col))).AsCharPtr(),
                GetColumnAccessMode(col) == ReadWrite ? "rw" : "ro");
    }
    ::Print("\n----\n");
    for (int32_t row = 0; row < numRows_; row++) {
        for (int32_t col = 0; col < columns_.Size(); col++) {
            ::String text;
            switch (GetColumnValueType(col)) {
                case IntType: text.Format("%d", GetInt(col, row)); break;
                // Floats are widened to double for the %f format.
                case FloatType: text.Format("%.6f", static_cast<double>(GetFloat(col, row))); break;
                case BoolType: text = GetBool(col, row) ? "true" : "false"; break;
                case Float4Type: {
                    const float4 v = GetFloat4(col, row);
                    text.Format("%.6f,%.6f,%.6f,%.6f", static_cast<double>(v.x()), static_cast<double>(v.y()),
                                static_cast<double>(v.z()), static_cast<double>(v.w()));
                    break;
                }
                case StringType: text = GetString(col, row); break;
                case Matrix44Type: {
                    const matrix44 m = GetMatrix44(col, row);
                    for (int k = 0; k < 16; k++) {
                        ::String item;
                        // Matrices print as 16 comma-separated values in data() order.
                        item.Format(k == 0 ? "%.6f" : ", %.6f", static_cast<double>(m.data()[k]));
                        text.Append(item);
                    }
                    break;
                }
                // Blob contents are not printed, only a placeholder.
                case BlobType: text = "(blob)"; break;
                case GuidType: text = GetGuid(col, row).AsString(); break;
                default: text = "(invalid)"; break;
            }
            ::Print("%s\t", text.AsCharPtr());
        }
        ::Print("\n");
    }
}

}  // namespace Attr
