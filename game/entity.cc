#include "game/entity.h"

#include <atomic>
#include <utility>

#include "foundation/core/debug.h"
#include "game/categorymanager.h"

VANTRIS_IMPLEMENT_CLASS(Game::Entity, "GAEN", Core::RefCounted);

namespace Game {

namespace {

// Process-wide and never reset: ids keep counting across levels, games and players.
std::atomic<uint32_t> uniqueIdCounter{0};

const char* const kInvalidAttrType = "Game::Entity::SetAttr(): invalid attribute type!";

bool IsStorableType(Attr::ValueType type) { return type >= Attr::IntType && type <= Attr::GuidType; }

const Entity::Operation kCallbackOperations[Entity::NumCallbackTypes] = {
    &Property::OnBeginFrame,  &Property::OnMoveBefore,   &Property::OnMoveAfter,    &Property::OnRender,
    &Property::OnRenderDebug, &Property::OnLoseActivity, &Property::OnGainActivity,
};

/// References dropped during this thread's running sweep.
Array<RefPtr<Core::RefCounted>>& KeptReferences() {
    static thread_local Array<RefPtr<Core::RefCounted>> kept;
    return kept;
}

}  // namespace

Entity::Entity()
    : dispatcher_(Messaging::Dispatcher::Create()), row_(-1), uniqueId_(++uniqueIdCounter), isActive_(false) {}

Entity::~Entity() = default;

// ---- properties ----

void Entity::AttachProperty(const RefPtr<Property>& property) {
    properties_.Append(property);
    property->SetEntity(this);
}

void Entity::RemoveProperty(const RefPtr<Property>& property) {
    const int32_t index = properties_.FindIndex(property);
    if (index == -1) {
        Error("Entity::RemoveProperty: Property '%s' does not exist on entity!",
              property->GetTypeRecord()->GetName().AsCharPtr());
    }
    // The argument may be an element of one of our lists: keep the property alive here,
    // and until the running sweep ends when one runs (it may be the caller).
    RefPtr<Property> keep = property;
    if (IsSweeping()) KeepUntilSweepEnds(keep.Get());
    TouchSweepStamp();
    for (Array<RefPtr<Property>>& list : callbacks_) {
        const int32_t callbackIndex = list.FindIndex(keep);
        if (callbackIndex != -1) list.EraseIndex(callbackIndex);
    }
    // A property removed from an active entity must stop hearing its messages too: with
    // its entity cleared it could not act on them.
    if (dispatcher_->HasPort(keep)) dispatcher_->RemovePort(keep);
    keep->ClearEntity();
    properties_.EraseIndex(properties_.FindIndex(keep));
}

RefPtr<Property> Entity::FindProperty(const Rtti& rtti) const {
    for (const RefPtr<Property>& property : properties_) {
        if (property->IsA(rtti)) return property;
    }
    return nullptr;
}

void Entity::RegisterPropertyCallback(const RefPtr<Property>& property, CallbackType type) {
    Array<RefPtr<Property>>& list = callbacks_[type];
    if (list.FindIndex(property) == -1) {
        list.Append(property);
        TouchSweepStamp();
    }
}

// ---- sweeps ----

void Entity::KeepUntilSweepEnds(Core::RefCounted* object) {
    KeptReferences().Append(RefPtr<Core::RefCounted>(object));
    hasKept_ = true;
}

void Entity::ReleaseKept() {
    hasKept_ = false;
    // Taken out first: the destructors that run here find the list empty.
    Array<RefPtr<Core::RefCounted>> released = std::move(KeptReferences());
}

// ---- life cycle ----

bool Entity::HasRow() const { return valueTable_.IsValid() && row_ >= 0 && row_ < valueTable_->GetNumRows(); }

void Entity::BindRow(Entity* entity) {
    if (!HasRow()) return;
    // The category manager owns the rows; without one (tools, tests) the row is bound
    // the same way directly.
    if (CategoryManager::HasInstance()) {
        CategoryManager::Instance()->BindEntity(CategoryManager::InstanceRow(category_, valueTable_, row_), entity);
    } else {
        valueTable_->SetRowUserData(row_, entity);
    }
}

void Entity::OnActivate() {
    // From here on, attribute searches find the entity through its row.
    BindRow(this);

    // Both loops use the count read here.
    const int32_t count = properties_.Size();
    CategoryManager* categoryManager = CategoryManager::Instance();
    if (categoryManager != nullptr) categoryManager->BeginAddCategoryAttrs(category_);
    for (int32_t i = 0; i < count; i++) properties_[i]->RegisterAcceptedMessages();
    if (categoryManager != nullptr) categoryManager->EndAddCategoryAttrs();
    for (int32_t i = 0; i < count && i < properties_.Size(); i++) {
        RefPtr<Property> property = properties_[i];
        dispatcher_->AttachPort(property);
        property->RegisterFrameCallbacks();
        property->OnActivate();
    }
    isActive_ = true;
    TouchSweepStamp();
}

void Entity::OnDeactivate() {
    isActive_ = false;
    TouchSweepStamp();
    for (Array<RefPtr<Property>>& list : callbacks_) ClearList(list);
    for (int32_t i = 0; i < properties_.Size(); i++) {
        RefPtr<Property> property = properties_[i];
        property->OnDeactivate();
        if (dispatcher_->HasPort(property)) dispatcher_->RemovePort(property);
    }
    // Removing the properties breaks the entity <-> property reference cycle.
    while (!properties_.IsEmpty()) {
        RefPtr<Property> property = properties_.Back();
        RemoveProperty(property);
    }
    if (valueTable_.IsValid()) {
        BindRow(nullptr);
        valueTable_ = nullptr;
        row_ = -1;
    }
}

void Entity::ClearList(Array<RefPtr<Property>>& list) {
    if (IsSweeping()) {
        for (const RefPtr<Property>& property : list) KeepUntilSweepEnds(property.Get());
    }
    list.Clear();
}

void Entity::RunPropertyHook(Operation operation) {
    const int32_t count = properties_.Size();
    BeginSweep();
    // A property whose call deactivates the entity ends the loop.
    for (int32_t i = 0; i < count && isActive_ && i < properties_.Size(); i++) {
        (properties_[i].Get()->*operation)();
    }
    EndSweep();
}

void Entity::OnLoad() { RunPropertyHook(&Property::OnLoad); }

void Entity::OnStart() { RunPropertyHook(&Property::OnStart); }

void Entity::OnSave() { RunPropertyHook(&Property::OnSave); }

void Entity::OnSaveKeepingLevel() { RunPropertyHook(&Property::OnSaveKeepingLevel); }

// The per-frame path: plain pointers, no reference count changes, no allocation. Safety
// comes from the sweep: a property removed or an entity deactivated by a callback is kept
// until the loop ends.
void Entity::RunCallbacksFrom(CallbackType type, int32_t first, int32_t count) {
    const Array<RefPtr<Property>>& list = callbacks_[type];
    if (first >= count || first >= list.Size()) return;
    const Operation operation = kCallbackOperations[type];
    BeginSweep();
    // The live size is checked too: a callback that removes the entity at once empties
    // the lists under the loop.
    for (int32_t i = first; i < count && i < list.Size(); i++) {
        (list[i].Get()->*operation)();
    }
    EndSweep();
}

// ---- attributes ----

bool Entity::HasAttr(const Attr::AttrId& id) const {
    return valueTable_.IsValid() && valueTable_->HasColumn(id);
}

int32_t Entity::CellColumn(const Attr::AttrId& id, const char* operation) const {
    if (!valueTable_.IsValid()) {
        Warning("Game::Entity::%s(): entity %u has no value table (attr '%s')!\n", operation, uniqueId_,
                id.GetName().AsCharPtr());
        return -1;
    }
    // One look-up of the column serves the test and the access.
    const int32_t column = valueTable_->FindColumnIndex(id);
    if (column == -1) {
        Warning("Game::Entity::%s(): attr '%s' is not a column of entity %u's table!\n", operation,
                id.GetName().AsCharPtr(), uniqueId_);
        return -1;
    }
    if (row_ < 0 || row_ >= valueTable_->GetNumRows()) {
        Warning("Game::Entity::%s(): entity %u has no valid row (row %d, attr '%s')!\n", operation, uniqueId_, row_,
                id.GetName().AsCharPtr());
        return -1;
    }
    return column;
}

void Entity::SetInt(const Attr::AttrId& id, int32_t value) {
    const int32_t column = CellColumn(id, "SetInt");
    if (column != -1) valueTable_->SetInt(column, row_, value);
}

void Entity::SetFloat(const Attr::AttrId& id, float value) {
    const int32_t column = CellColumn(id, "SetFloat");
    if (column != -1) valueTable_->SetFloat(column, row_, value);
}

void Entity::SetBool(const Attr::AttrId& id, bool value) {
    const int32_t column = CellColumn(id, "SetBool");
    if (column != -1) valueTable_->SetBool(column, row_, value);
}

void Entity::SetFloat4(const Attr::AttrId& id, const float4& value) {
    const int32_t column = CellColumn(id, "SetFloat4");
    if (column != -1) valueTable_->SetFloat4(column, row_, value);
}

void Entity::SetString(const Attr::AttrId& id, const ::String& value) {
    const int32_t column = CellColumn(id, "SetString");
    if (column != -1) valueTable_->SetString(column, row_, value);
}

void Entity::SetMatrix44(const Attr::AttrId& id, const matrix44& value) {
    const int32_t column = CellColumn(id, "SetMatrix44");
    if (column != -1) valueTable_->SetMatrix44(column, row_, value);
}

void Entity::SetBlob(const Attr::AttrId& id, const ::Blob& value) {
    const int32_t column = CellColumn(id, "SetBlob");
    if (column != -1) valueTable_->SetBlob(column, row_, value);
}

void Entity::SetGuid(const Attr::AttrId& id, const ::Guid& value) {
    const int32_t column = CellColumn(id, "SetGuid");
    if (column != -1) valueTable_->SetGuid(column, row_, value);
}

int32_t Entity::GetInt(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetInt");
    return column != -1 ? valueTable_->GetInt(column, row_) : id.GetIntDefValue();
}

float Entity::GetFloat(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetFloat");
    return column != -1 ? valueTable_->GetFloat(column, row_) : id.GetFloatDefValue();
}

bool Entity::GetBool(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetBool");
    return column != -1 ? valueTable_->GetBool(column, row_) : id.GetBoolDefValue();
}

float4 Entity::GetFloat4(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetFloat4");
    return column != -1 ? valueTable_->GetFloat4(column, row_) : id.GetFloat4DefValue();
}

const ::String& Entity::GetString(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetString");
    return column != -1 ? valueTable_->GetString(column, row_) : id.GetStringDefValue();
}

matrix44 Entity::GetMatrix44(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetMatrix44");
    return column != -1 ? valueTable_->GetMatrix44(column, row_) : id.GetMatrix44DefValue();
}

const ::Blob& Entity::GetBlob(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetBlob");
    return column != -1 ? valueTable_->GetBlob(column, row_) : id.GetBlobDefValue();
}

const ::Guid& Entity::GetGuid(const Attr::AttrId& id) const {
    const int32_t column = CellColumn(id, "GetGuid");
    return column != -1 ? valueTable_->GetGuid(column, row_) : id.GetGuidDefValue();
}

void Entity::SetAttr(const Attr::Attribute& attr) {
    const Attr::AttrId& id = attr.GetAttrId();
    if (!id.IsValid() || !IsStorableType(id.GetValueType())) Error("%s", kInvalidAttrType);
    // The table stores by the definition's type and converts or refuses a value of
    // another type.
    const int32_t column = CellColumn(id, "SetAttr");
    if (column != -1) valueTable_->SetVariant(column, row_, attr.GetValue());
}

Attr::Attribute Entity::GetAttr(const Attr::AttrId& id) const {
    if (!id.IsValid() || !IsStorableType(id.GetValueType())) Error("%s", kInvalidAttrType);
    const int32_t column = CellColumn(id, "GetAttr");
    if (column == -1) return Attr::Attribute(id, id.GetDefaultValue());
    switch (id.GetValueType()) {
        case Attr::IntType: return Attr::Attribute(id, valueTable_->GetInt(column, row_));
        case Attr::FloatType: return Attr::Attribute(id, valueTable_->GetFloat(column, row_));
        case Attr::BoolType: return Attr::Attribute(id, valueTable_->GetBool(column, row_));
        case Attr::Float4Type: return Attr::Attribute(id, valueTable_->GetFloat4(column, row_));
        case Attr::StringType: return Attr::Attribute(id, valueTable_->GetString(column, row_));
        case Attr::Matrix44Type: return Attr::Attribute(id, valueTable_->GetMatrix44(column, row_));
        case Attr::BlobType: return Attr::Attribute(id, valueTable_->GetBlob(column, row_));
        case Attr::GuidType: return Attr::Attribute(id, valueTable_->GetGuid(column, row_));
        default: break;
    }
    Error("%s", kInvalidAttrType);
}

}  // namespace Game
