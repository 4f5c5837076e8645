// Index: layout and buffers; columns; rows; typed cells; Variant and attribute writes;
// searches; change state; debug output.
#include "db/attr/attributetable.h"

#include <cmath>
#include <cstring>
#include <new>

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(Attr::AttributeTable, "ATTT", Core::RefCounted);

namespace Attr {

namespace {

constexpr int32_t kListCapacity = 128;
constexpr int32_t kFirstAllocatedRows = 10;
// Object cells hold a pointer; they are kept pointer-aligned within the row.
constexpr int32_t kPointerSize = static_cast<int32_t>(sizeof(void*));

bool IsObjectType(ValueType type) { return type == StringType || type == BlobType || type == GuidType; }

int32_t AlignUp(int32_t value, int32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

template <class T>
T* LoadObject(const uint8_t* cell) {
    T* object;
    std::memcpy(&object, cell, sizeof(object));
    return object;
}

template <class T>
void StoreObject(uint8_t* cell, T* object) {
    std::memcpy(cell, &object, sizeof(object));
}

template <class T>
void FreeObject(T* object) {
    object->~T();
    Memory::Free(Memory::ObjectHeap, object);
}

// The keeping rule of object cells: an existing object takes the value, an empty cell
// gets a new Object Heap copy.
template <class T>
void AssignObject(uint8_t* cell, const T& value) {
    T* object = LoadObject<T>(cell);
    if (object != nullptr) {
        if (object != &value) {
            *object = value;
        }
    } else {
        StoreObject(cell, new (Memory::Alloc(Memory::ObjectHeap, sizeof(T))) T(value));
    }
}

// Saturating float to int; not-a-number gives 0.
int32_t FloatToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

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
      recording_(true),
      hasChanges_(false),
      valuesChanged_(false),
      addingColumns_(false),
      firstNewColumn_(-1) {}

AttributeTable::~AttributeTable() { Clear(); }

void AttributeTable::ReleaseCellObjects() {
    for (int32_t col = 0; col < columns_.Size(); col++) {
        const ValueType type = GetColumnValueType(col);
        if (!IsObjectType(type)) continue;
        for (int32_t row = 0; row < numRows_; row++) {
            uint8_t* cell = Cell(col, row);
            switch (type) {
                case StringType:
                    if (::String* s = LoadObject<::String>(cell)) FreeObject(s);
                    break;
                case BlobType:
                    if (::Blob* b = LoadObject<::Blob>(cell)) FreeObject(b);
                    break;
                case GuidType:
                    if (::Guid* g = LoadObject<::Guid>(cell)) FreeObject(g);
                    break;
                default: break;
            }
            StoreObject<void>(cell, nullptr);
        }
    }
}

void AttributeTable::Clear() {
    if (valueBuffer_ != nullptr) {
        ReleaseCellObjects();
        Memory::Free(Memory::DefaultHeap, valueBuffer_);
    }
    if (modifiedFlags_ != nullptr) Memory::Free(Memory::DefaultHeap, modifiedFlags_);
    if (deletedFlags_ != nullptr) Memory::Free(Memory::DefaultHeap, deletedFlags_);
    if (newFlags_ != nullptr) Memory::Free(Memory::DefaultHeap, newFlags_);
    valueBuffer_ = modifiedFlags_ = deletedFlags_ = newFlags_ = nullptr;
    numRows_ = 0;
    allocatedRows_ = 0;
    hasChanges_ = false;
    valuesChanged_ = false;
    rowUserData_.Clear();
    // The rows these lists name are gone; stale indices would make a later commit read
    // rows that no longer exist, or rows of a later query under the old rows' names.
    newRows_.Clear();
    deletedRows_.Clear();
}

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

int32_t AttributeTable::UpdateColumnOffsets() {
    int32_t offset = 0;
    bool hasObjects = false;
    for (Column& column : columns_) {
        const ValueType type = column.id.GetValueType();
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

void AttributeTable::Relayout(int32_t newPitch, int32_t newAllocRows) {
    allocatedRows_ = newAllocRows;
    const size_t bufferSize = static_cast<size_t>(newPitch) * static_cast<size_t>(newAllocRows);
    // A table without columns still has rows: keep a non-empty block so the pointer is valid.
    uint8_t* buffer = static_cast<uint8_t*>(Memory::Alloc(Memory::DefaultHeap, bufferSize > 0 ? bufferSize : 1));
    std::memset(buffer, 0, bufferSize > 0 ? bufferSize : 1);
    if (valueBuffer_ != nullptr) {
        if (newPitch == rowPitch_) {
            std::memcpy(buffer, valueBuffer_, static_cast<size_t>(numRows_) * static_cast<size_t>(newPitch));
        } else {
            for (int32_t row = 0; row < numRows_; row++) {
                std::memcpy(buffer + static_cast<size_t>(row) * newPitch,
                            valueBuffer_ + static_cast<size_t>(row) * rowPitch_, static_cast<size_t>(rowPitch_));
            }
        }
        Memory::Free(Memory::DefaultHeap, valueBuffer_);
    }
    valueBuffer_ = buffer;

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
    rowPitch_ = newPitch;
}

// ---- columns ----

void AttributeTable::AddColumn(const AttrId& id, bool recordAsNew) {
    columns_.Append(Column{id, 0});
    const int32_t colIndex = columns_.Size() - 1;
    if (recording_) {
        if (recordAsNew) newColumns_.Append(colIndex);
        hasChanges_ = true;
    }
    if (id.GetAccessMode() == ReadWrite) {
        readWriteColumns_.Append(colIndex);
    }
    columnIndex_.Add(id, colIndex);
    if (addingColumns_) {
        return;
    }
    const int32_t pitch = UpdateColumnOffsets();
    if (numRows_ >= 1) {
        Relayout(pitch, numRows_);
    } else {
        rowPitch_ = pitch;
    }
    FillColumnWithDefault(colIndex);
}

void AttributeTable::BeginAddColumns() {
    addingColumns_ = true;
    firstNewColumn_ = columns_.Size();
}

void AttributeTable::EndAddColumns() {
    addingColumns_ = false;
    if (firstNewColumn_ < 0 || columns_.Size() <= firstNewColumn_) {
        return;
    }
    const int32_t pitch = UpdateColumnOffsets();
    if (numRows_ >= 1) {
        Relayout(pitch, numRows_);
    } else {
        rowPitch_ = pitch;
    }
    for (int32_t col = firstNewColumn_; col < columns_.Size(); col++) {
        FillColumnWithDefault(col);
    }
}

int32_t AttributeTable::GetColumnIndex(const AttrId& id) const {
    const int32_t index = columnIndex_.FindIndex(id);
    if (index == -1) {
        Error("AttributeTable::GetColumnIndex(): no column for attribute '%s'!",
              id.IsValid() ? id.GetName().AsCharPtr() : "(null)");
    }
    return columnIndex_.ValueAtIndex(index);
}

void AttributeTable::SetCellToDefault(int32_t colIndex, int32_t rowIndex) {
    const AttrId& id = columns_[colIndex].id;
    const Variant& def = id.GetDefaultValue();
    switch (id.GetValueType()) {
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
    if (numRows_ == allocatedRows_) {
        Relayout(rowPitch_, allocatedRows_ == 0 ? kFirstAllocatedRows : 2 * allocatedRows_);
    }
    const int32_t row = numRows_;
    if (recording_) {
        newRows_.Append(row);
        newFlags_[row] = 1;
        hasChanges_ = true;
    }
    rowUserData_.Append(nullptr);
    numRows_++;
    for (int32_t col = 0; col < columns_.Size(); col++) {
        SetCellToDefault(col, row);
    }
    return row;
}

void AttributeTable::DeleteRow(int32_t rowIndex) {
    if (recording_) {
        deletedRows_.Append(rowIndex);
        deletedFlags_[rowIndex] = 1;
        hasChanges_ = true;
    }
    rowUserData_[rowIndex] = nullptr;
}

void AttributeTable::DeleteAllRows() {
    for (int32_t row = 0; row < numRows_; row++) {
        DeleteRow(row);
    }
}

int32_t AttributeTable::CopyRow(int32_t fromRowIndex) {
    const int32_t to = AddRow();
    for (int32_t col = 0; col < columns_.Size(); col++) {
        switch (GetColumnValueType(col)) {
            case IntType: SetInt(col, to, GetInt(col, fromRowIndex)); break;
            case FloatType: SetFloat(col, to, GetFloat(col, fromRowIndex)); break;
            case BoolType: SetBool(col, to, GetBool(col, fromRowIndex)); break;
            case Float4Type: SetFloat4(col, to, GetFloat4(col, fromRowIndex)); break;
            case Matrix44Type: SetMatrix44(col, to, GetMatrix44(col, fromRowIndex)); break;
            case StringType: SetString(col, to, GetString(col, fromRowIndex)); break;
            case BlobType: SetBlob(col, to, GetBlob(col, fromRowIndex)); break;
            case GuidType: SetGuid(col, to, GetGuid(col, fromRowIndex)); break;
            default: Error("AttributeTable::CopyRow(): unsupported attribute type!");
        }
    }
    return to;
}

int32_t AttributeTable::CopyExtRow(const AttributeTable* other, int32_t otherRowIndex, bool addMissingColumns,
                                   int32_t targetRowIndex) {
    if (targetRowIndex == -1) {
        targetRowIndex = AddRow();
    }
    for (int32_t otherCol = 0; otherCol < other->GetNumColumns(); otherCol++) {
        const AttrId id = other->GetColumnId(otherCol);
        if (addMissingColumns && !HasColumn(id)) {
            AddColumn(id, true);
        }
        if (!HasColumn(id)) {
            continue;
        }
        const int32_t col = GetColumnIndex(id);
        switch (other->GetColumnValueType(otherCol)) {
            case IntType: SetInt(col, targetRowIndex, other->GetInt(otherCol, otherRowIndex)); break;
            case FloatType: SetFloat(col, targetRowIndex, other->GetFloat(otherCol, otherRowIndex)); break;
            case BoolType: SetBool(col, targetRowIndex, other->GetBool(otherCol, otherRowIndex)); break;
            case Float4Type: SetFloat4(col, targetRowIndex, other->GetFloat4(otherCol, otherRowIndex)); break;
            case StringType: SetString(col, targetRowIndex, other->GetString(otherCol, otherRowIndex)); break;
            case Matrix44Type: SetMatrix44(col, targetRowIndex, other->GetMatrix44(otherCol, otherRowIndex)); break;
            case BlobType: SetBlob(col, targetRowIndex, other->GetBlob(otherCol, otherRowIndex)); break;
            case GuidType: SetGuid(col, targetRowIndex, other->GetGuid(otherCol, otherRowIndex)); break;
            default: Error("AttributeTable::CopyExtRow(): unsupported attribute type!");
        }
    }
    return targetRowIndex;
}

// ---- typed cells ----

void AttributeTable::SetInt(int32_t colIndex, int32_t rowIndex, int32_t value) {
    std::memcpy(Cell(colIndex, rowIndex), &value, sizeof(value));
    FlagRowModified(rowIndex);
}

void AttributeTable::SetFloat(int32_t colIndex, int32_t rowIndex, float value) {
    std::memcpy(Cell(colIndex, rowIndex), &value, sizeof(value));
    FlagRowModified(rowIndex);
}

void AttributeTable::SetBool(int32_t colIndex, int32_t rowIndex, bool value) {
    const int32_t cell = value ? 1 : 0;
    std::memcpy(Cell(colIndex, rowIndex), &cell, sizeof(cell));
    FlagRowModified(rowIndex);
}

void AttributeTable::SetFloat4(int32_t colIndex, int32_t rowIndex, const float4& value) {
    const float cell[4] = {value.x(), value.y(), value.z(), value.w()};
    std::memcpy(Cell(colIndex, rowIndex), cell, sizeof(cell));
    FlagRowModified(rowIndex);
}

void AttributeTable::SetMatrix44(int32_t colIndex, int32_t rowIndex, const matrix44& value) {
    std::memcpy(Cell(colIndex, rowIndex), value.data(), 16 * sizeof(float));
    FlagRowModified(rowIndex);
}

void AttributeTable::SetString(int32_t colIndex, int32_t rowIndex, const ::String& value) {
    AssignObject(Cell(colIndex, rowIndex), value);
    FlagRowModified(rowIndex);
}

void AttributeTable::SetBlob(int32_t colIndex, int32_t rowIndex, const ::Blob& value) {
    AssignObject(Cell(colIndex, rowIndex), value);
    FlagRowModified(rowIndex);
}

void AttributeTable::SetGuid(int32_t colIndex, int32_t rowIndex, const ::Guid& value) {
    AssignObject(Cell(colIndex, rowIndex), value);
    FlagRowModified(rowIndex);
}

int32_t AttributeTable::GetInt(int32_t colIndex, int32_t rowIndex) const {
    int32_t value;
    std::memcpy(&value, Cell(colIndex, rowIndex), sizeof(value));
    return value;
}

float AttributeTable::GetFloat(int32_t colIndex, int32_t rowIndex) const {
    float value;
    std::memcpy(&value, Cell(colIndex, rowIndex), sizeof(value));
    return value;
}

bool AttributeTable::GetBool(int32_t colIndex, int32_t rowIndex) const { return GetInt(colIndex, rowIndex) != 0; }

float4 AttributeTable::GetFloat4(int32_t colIndex, int32_t rowIndex) const {
    float cell[4];
    std::memcpy(cell, Cell(colIndex, rowIndex), sizeof(cell));
    return float4(cell[0], cell[1], cell[2], cell[3]);
}

matrix44 AttributeTable::GetMatrix44(int32_t colIndex, int32_t rowIndex) const {
    matrix44 value;
    std::memcpy(value.data(), Cell(colIndex, rowIndex), 16 * sizeof(float));
    return value;
}

const ::String& AttributeTable::GetString(int32_t colIndex, int32_t rowIndex) const {
    return *LoadObject<::String>(Cell(colIndex, rowIndex));
}

const ::Blob& AttributeTable::GetBlob(int32_t colIndex, int32_t rowIndex) const {
    return *LoadObject<::Blob>(Cell(colIndex, rowIndex));
}

const ::Guid& AttributeTable::GetGuid(int32_t colIndex, int32_t rowIndex) const {
    return *LoadObject<::Guid>(Cell(colIndex, rowIndex));
}

// ---- Variant and attribute writes ----

void AttributeTable::SetVariant(int32_t colIndex, int32_t rowIndex, const Variant& value) {
    const Variant::Type valueType = value.GetType();
    if (valueType < Variant::Int || valueType > Variant::Guid) {
        Error("AttributeTable::SetVariant(): invalid attribute type!");
    }
    // The cell layout is the column's: a value is only stored in a form that layout can
    // hold, so an object pointer is never read from a number or the reverse.
    const ValueType columnType = GetColumnValueType(colIndex);
    const bool scalarValue = valueType == Variant::Int || valueType == Variant::Float || valueType == Variant::Bool;
    switch (columnType) {
        case IntType:
            if (!scalarValue) break;
            SetInt(colIndex, rowIndex,
                   valueType == Variant::Int     ? value.GetInt()
                   : valueType == Variant::Float ? FloatToInt(value.GetFloat())
                                                 : (value.GetBool() ? 1 : 0));
            return;
        case FloatType:
            if (!scalarValue) break;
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
                SetBool(colIndex, rowIndex, valueType == Variant::Bool ? value.GetBool() : value.GetFloat() != 0.0f);
            }
            return;
        case Float4Type:
            if (valueType != Variant::Float4) break;
            SetFloat4(colIndex, rowIndex, value.GetFloat4());
            return;
        case Matrix44Type:
            if (valueType != Variant::Matrix44) break;
            SetMatrix44(colIndex, rowIndex, value.GetMatrix44());
            return;
        case StringType:
            if (valueType != Variant::String) break;
            SetString(colIndex, rowIndex, value.GetString());
            return;
        case BlobType:
            if (valueType != Variant::Blob) break;
            SetBlob(colIndex, rowIndex, value.GetBlob());
            return;
        case GuidType:
            if (valueType != Variant::Guid) break;
            SetGuid(colIndex, rowIndex, value.GetGuid());
            return;
        default: break;
    }
    Warning("AttributeTable::SetVariant(): a %s value does not fit attribute '%s' (%s); row %d left unchanged\n",
            Variant::TypeToString(valueType).AsCharPtr(), GetColumnName(colIndex).AsCharPtr(),
            Variant::TypeToString(static_cast<Variant::Type>(columnType)).AsCharPtr(), rowIndex);
}

void AttributeTable::SetAttr(const Attribute& attr, int32_t rowIndex) {
    const ValueType type = attr.GetAttrId().GetValueType();
    if (type < IntType || type > GuidType) {
        Error("Invalid value type!");
    }
    const int32_t col = GetColumnIndex(attr.GetAttrId());
    if (attr.GetValueType() != type) {
        // A value of another type than its definition's: converted or refused as a Variant.
        SetVariant(col, rowIndex, attr.GetValue());
        return;
    }
    switch (type) {
        case IntType: SetInt(col, rowIndex, attr.GetInt()); break;
        case FloatType: SetFloat(col, rowIndex, attr.GetFloat()); break;
        case BoolType: SetBool(col, rowIndex, attr.GetBool()); break;
        case Float4Type: SetFloat4(col, rowIndex, attr.GetFloat4()); break;
        case StringType: SetString(col, rowIndex, attr.GetString()); break;
        case Matrix44Type: SetMatrix44(col, rowIndex, attr.GetMatrix44()); break;
        case BlobType: SetBlob(col, rowIndex, attr.GetBlob()); break;
        case GuidType: SetGuid(col, rowIndex, attr.GetGuid()); break;
        default: break;
    }
}

// ---- searches ----

bool AttributeTable::RowMatches(const Array<int32_t>& colIndices, const Array<Attribute>& attrs,
                                int32_t rowIndex) const {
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
    for (const Attribute& attr : attrs) {
        colIndices.Append(GetColumnIndex(attr.GetAttrId()));
    }
    Array<int32_t> result;
    for (int32_t row = 0; row < numRows_; row++) {
        if (deletedFlags_[row] == 1) continue;
        if (RowMatches(colIndices, attrs, row)) {
            result.Append(row);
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
    if (numRows_ > 0) {
        std::memset(modifiedFlags_, 0, static_cast<size_t>(numRows_));
        std::memset(newFlags_, 0, static_cast<size_t>(numRows_));
    }
    hasChanges_ = false;
    valuesChanged_ = false;
}

void AttributeTable::ClearNewRows() {
    newRows_.Clear();
    if (numRows_ > 0) {
        std::memset(newFlags_, 0, static_cast<size_t>(numRows_));
    }
}

void AttributeTable::ClearDeletedRows() { deletedRows_.Clear(); }

// ---- debug output ----

void AttributeTable::Print() const {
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
                        item.Format(k == 0 ? "%.6f" : ", %.6f", static_cast<double>(m.data()[k]));
                        text.Append(item);
                    }
                    break;
                }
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
