/*
 * Builds live objects from the blueprints file: entities with their properties, single properties
 * by class name, and the managers of a feature unit. ParseBluePrints fills blueprints_ once, from
 * the constructor, and the other methods only read it through FindBlueprint. Categories and
 * feature units share one namespace of types there, and the first match wins. Each entity creation
 * first gets an instance row from the category manager. CreateEntityByCategory then binds a new
 * entity to that table and row and attaches the blueprint's properties, and InitNewRow gives the
 * new row a fresh Guid.
 */
#include "game/factorymanager.h"

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "game/basegamefeatureunit.h"
#include "game/categorymanager.h"
#include "io/ioserver.h"
#include "io/xmlreader.h"

VANTRIS_IMPLEMENT_CLASS(FactoryManager, "MFAM", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(FactoryManager)

const char* const FactoryManager::BlueprintsPath = "system:blueprints.xml";

namespace {

/// The entity's row as the category manager names it.
CategoryManager::InstanceRow RowOf(const RefPtr<Game::Entity>& entity) {
    return CategoryManager::InstanceRow(entity->GetCategory(), entity->GetValueTable(), entity->GetRow());
}

/// Reads the parts (children named `partElement`) of the blueprint element at the cursor.
void ReadParts(IO::XmlReader* reader, const char* partElement, Blueprint& blueprint) {
    // Without a first matching child, the blueprint keeps an empty part list.
    if (!reader->SetToFirstChild(partElement)) return;
    do {
        BlueprintPart part;
        part.type = reader->GetString("type");
        // A part without the createRemote attribute keeps whatever value BlueprintPart starts
        // with.
        if (reader->HasAttr("createRemote")) part.createRemote = reader->GetBool("createRemote");
        blueprint.parts.Append(part);
    } while (reader->SetToNextChild(partElement));
}

}  // namespace

FactoryManager::FactoryManager() {
    VANTRIS_CONSTRUCT_SINGLETON
    if (!ParseBluePrints()) {
        Error("Managers::FactoryManager: Error parsing data:tables/blueprints.xml!");
    }
}

FactoryManager::~FactoryManager() {
    blueprints_.Clear();
    VANTRIS_DESTRUCT_SINGLETON
}

bool FactoryManager::ParseBluePrints() {
    IO::IoServer* ioServer = IO::IoServer::Instance();
    const IO::URI uri(BlueprintsPath);
    // A missing file is not an error: the list stays empty, so every category lookup fails and
    // CreateManagers returns no managers.
    if (!ioServer->FileExists(uri)) return true;

    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    RefPtr<IO::Stream> stream = ioServer->CreateStream(uri);
    // The access mode can only be set on a stream that was made; a null stream is reported by the
    // check just below.
    if (stream) stream->SetAccessMode(IO::Stream::ReadAccess);
    reader->SetStream(stream);
    if (!stream || !reader->Open()) {
        Error("Managers::FactoryManager::ParseBluePrints(): could not open '%s'!", BlueprintsPath);
    }
    // The root element must be named exactly "BluePrints".
    if (reader->GetCurrentNodeName() != "BluePrints") {
        Error("FactoryManager::ParseBluePrints(): not a valid blueprints file!");
    }
    if (reader->SetToFirstChild()) {
        do {
            const String element = reader->GetCurrentNodeName();
            const bool isEntity = element == "Entity";
            // Continue in a do-while jumps to its condition, so the cursor still moves past an
            // element that is neither kind instead of stopping on it.
            if (!isEntity && element != "FeatureUnit") continue;
            Blueprint blueprint;
            blueprint.type = reader->GetString("type");
            blueprint.cppclass = reader->GetString("cppclass");
            blueprint.featureUnit = !isEntity;
            // Entity blueprints list their properties as Property children and FeatureUnit
            // blueprints list their managers as Manager children, and both end up in parts. For
            // example, an Entity with type "Door", cppclass "Entity" and one Property child gives
            // featureUnit false and one part.
            ReadParts(reader.Get(), isEntity ? "Property" : "Manager", blueprint);
            blueprints_.Append(blueprint);
        } while (reader->SetToNextChild());
    }
    reader->Close();
    return true;
}

// Linear scan returning the first match: a later blueprint with a duplicate type is never found.
int32_t FactoryManager::FindBlueprint(const String& type) const {
    for (int32_t i = 0; i < blueprints_.Size(); i++) {
        if (blueprints_[i].type == type) return i;
    }
    return -1;
}

RefPtr<Game::Entity> FactoryManager::CreateEntity(const String& cppClass) const {
    // "Entity" is the only class name recognised; any other name goes to Error, which the header
    // treats as fatal.
    if (cppClass == "Entity") return Game::Entity::Create();
    Error("Managers::FactoryManager::CreateEntity(): unknown entity class name '%s'!", cppClass.AsCharPtr());
}

RefPtr<Game::Property> FactoryManager::CreateProperty(const String& className) const {
    Core::RefCounted* object = Factory::Instance()->Create(className);
    // Factory::Create hands back a raw pointer, and the static_cast below is sound only because of
    // this IsA check.
    if (!object->IsA(Game::Property::RTTI)) {
        // Freed through its reference count, as every registered object.
        RefPtr<Core::RefCounted> discard(object);
        Error("Managers::FactoryManager::CreateProperty(): class '%s' is not a property!", className.AsCharPtr());
    }
    return RefPtr<Game::Property>(static_cast<Game::Property*>(object));
}

void FactoryManager::AttachProperties(const RefPtr<Game::Entity>& entity, const Blueprint& blueprint,
                                      bool remoteOnly) const {
    for (int32_t i = 0; i < blueprint.parts.Size(); i++) {
        const BlueprintPart& part = blueprint.parts[i];
        // With remoteOnly, only parts marked createRemote are attached; otherwise every part is
        // attached, in blueprint order.
        if (!remoteOnly || part.createRemote) entity->AttachProperty(CreateProperty(part.type));
    }
}

RefPtr<Game::Entity> FactoryManager::CreateEntityByCategory(const String& category,
                                                            const RefPtr<Db::ValueTable>& table, int32_t row,
                                                            bool remoteOnly) const {
    // An unknown category is fatal. A known one selects the entity class through the blueprint's
    // cppclass and the properties through its parts.
    const int32_t index = FindBlueprint(category);
    if (index == -1) {
        Error("Managers::FactoryManager::CreateEntityByCategory(%s): category not found in blueprints.xml!",
              category.AsCharPtr());
    }
    const Blueprint& blueprint = blueprints_[index];
    RefPtr<Game::Entity> entity = CreateEntity(blueprint.cppclass);
    entity->SetValueTable(table);
    entity->SetRow(row);
    entity->SetCategory(category);
    // Properties are attached only after the entity has its table, row and category.
    AttachProperties(entity, blueprint, remoteOnly);
    return entity;
}

void FactoryManager::InitNewRow(const RefPtr<Game::Entity>& entity, bool setLevel) const {
    const RefPtr<Db::ValueTable>& table = entity->GetValueTable();
    const int32_t row = entity->GetRow();
    Guid guid;
    guid.Generate();
    // The column is added on demand, so a table without a Guid column still takes the value. Every
    // call generates a new Guid, so a copy never keeps its source's Guid.
    if (!table->HasColumn(Attr::Guid)) table->AddColumn(Attr::Guid);
    table->SetGuid(Attr::Guid, row, guid);
    if (setLevel) {
        // Without a base game feature unit, an empty String is written as the level.
        const String level =
            BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
        if (!table->HasColumn(Attr::Level_)) table->AddColumn(Attr::Level_);
        table->SetString(Attr::Level_, row, level);
    }
}

// The creations below make their row through the category manager first. A category
// without a loaded instance table gives no row (the category manager reports it); there is
// then no entity to make, and the caller gets null.
RefPtr<Game::Entity> FactoryManager::CreateEntityByAttrs(const String& category, const Array<Attr::Attribute>& attrs,
                                                         bool remoteOnly) const {
    // The blueprint is checked before the row is made, so an unknown category stops here without
    // adding an instance row.
    if (FindBlueprint(category) == -1) {
        Error("Managers::FactoryManager::CreateEntityByAttrs(%s): category not found in blueprints.xml!",
              category.AsCharPtr());
    }
    const CategoryManager::InstanceRow row = CategoryManager::Instance()->CreateInstanceFromAttrs(category, attrs);
    if (!row.IsValid()) return nullptr;
    RefPtr<Game::Entity> entity = CreateEntityByCategory(category, row.GetValueTable(), row.GetRow(), remoteOnly);
    // Rows made from attributes or templates are stamped with the current level; copies below pass
    // false.
    InitNewRow(entity, true);
    return entity;
}

RefPtr<Game::Entity> FactoryManager::CreateEntityFromTemplate(const String& category, const String& templateId,
                                                              bool remoteOnly) const {
    // No blueprint check here: an unknown category is reported by CreateEntityByCategory once the
    // row exists.
    const CategoryManager::InstanceRow row = CategoryManager::Instance()->CreateInstance(category, templateId);
    if (!row.IsValid()) return nullptr;
    RefPtr<Game::Entity> entity = CreateEntityByCategory(category, row.GetValueTable(), row.GetRow(), remoteOnly);
    InitNewRow(entity, true);
    return entity;
}

RefPtr<Game::Entity> FactoryManager::CreateEntityFromTemplateInCategory(const String& sourceCategory,
                                                                        const String& templateId,
                                                                        const String& targetCategory) const {
    const CategoryManager::InstanceRow row =
        CategoryManager::Instance()->CreateInstance(sourceCategory, templateId, targetCategory);
    if (!row.IsValid()) return nullptr;
    RefPtr<Game::Entity> entity =
        CreateEntityByCategory(row.GetCategory(), row.GetValueTable(), row.GetRow(), false);
    InitNewRow(entity, true);
    return entity;
}

RefPtr<Game::Entity> FactoryManager::CopyEntity(const RefPtr<Game::Entity>& entity) const {
    const CategoryManager::InstanceRow row = CategoryManager::Instance()->CopyInstance(RowOf(entity));
    if (!row.IsValid()) return nullptr;
    RefPtr<Game::Entity> copy = CreateEntityByCategory(row.GetCategory(), row.GetValueTable(), row.GetRow(), false);
    // setLevel false: the Level_ column keeps what the copy put there, and only the Guid is
    // replaced.
    InitNewRow(copy, false);
    return copy;
}

RefPtr<Game::Entity> FactoryManager::CopyEntityToCategory(const RefPtr<Game::Entity>& entity,
                                                          const String& targetCategory, bool addColumns) const {
    const CategoryManager::InstanceRow row =
        CategoryManager::Instance()->CopyInstanceToCategory(RowOf(entity), targetCategory, addColumns);
    if (!row.IsValid()) return nullptr;
    RefPtr<Game::Entity> copy = CreateEntityByCategory(row.GetCategory(), row.GetValueTable(), row.GetRow(), false);
    InitNewRow(copy, false);
    return copy;
}

RefPtr<Game::Entity> FactoryManager::CreateEntityByKeyAttr(const Attr::Attribute& attr) const {
    // Only the first matching row is used and further matches are ignored. The row already exists,
    // so InitNewRow is not called and it keeps its Guid.
    const Array<CategoryManager::InstanceRow> rows = CategoryManager::Instance()->FindInstancesByAttr(attr, false, true);
    if (rows.Size() == 0) {
        Error("FactoryManager::CreateEntityByKeyAttr(): failed to create entity by attr(%s,%s)",
              attr.GetAttrId().GetName().AsCharPtr(), attr.ValueAsString().AsCharPtr());
    }
    return CreateEntityByCategory(rows[0].GetCategory(), rows[0].GetValueTable(), rows[0].GetRow(), false);
}

RefPtr<Game::Entity> FactoryManager::CreateEntityByGuid(const Guid& guid) const {
    return CreateEntityByKeyAttr(Attr::Attribute(Attr::Guid, guid));
}

void FactoryManager::SetupCategoryAttributes() {
    CategoryManager* categoryManager = CategoryManager::Instance();
    const Factory* factory = Factory::Instance();
    for (int32_t i = 0; i < blueprints_.Size(); i++) {
        const Blueprint& blueprint = blueprints_[i];
        // Blueprints whose type is not a category are skipped, so feature-unit blueprints are
        // passed over here.
        if (!categoryManager->HasCategory(blueprint.type)) {
            // A feature unit's blueprint names no category: reporting it as obsolete put a
            // false alarm into every start of a correct game.
            if (!blueprint.featureUnit)
                Print("Obsolete Category '%s' in blueprints.xml\n", blueprint.type.AsCharPtr());
            continue;
        }
        categoryManager->BeginAddCategoryAttrs(blueprint.type);
        for (int32_t p = 0; p < blueprint.parts.Size(); p++) {
            // Classes this build lacks are left to the entity's creation to report.
            if (!factory->ClassExists(blueprint.parts[p].type)) continue;
            // The property is a temporary, released at the end of this statement; only its
            // declarations, made between Begin and End for this category, remain.
            CreateProperty(blueprint.parts[p].type)->DeclareAttributes();
        }
        categoryManager->EndAddCategoryAttrs();
    }
}

Array<RefPtr<Game::Manager>> FactoryManager::CreateManagers(const String& featureUnitName) {
    Print("Create manager: %s\n", featureUnitName.AsCharPtr());
    Array<RefPtr<Game::Manager>> managers;
    const int32_t index = FindBlueprint(featureUnitName);
    // A name without a blueprint gives an empty array rather than an error.
    if (index == -1) return managers;
    const Factory* factory = Factory::Instance();
    const Blueprint& blueprint = blueprints_[index];
    for (int32_t i = 0; i < blueprint.parts.Size(); i++) {
        const String& className = blueprint.parts[i].type;
        // Unlike SetupCategoryAttributes, a class missing from the factory is an error here.
        if (!factory->ClassExists(className)) Error("Class: %s not exist!", className.AsCharPtr());
        Core::RefCounted* object = factory->Create(className);
        if (!object->IsA(Game::Manager::RTTI)) {
            RefPtr<Core::RefCounted> discard(object);
            Error("Class: %s is not a manager!", className.AsCharPtr());
        }
        // Managers are returned in blueprint order; nothing here activates or attaches them.
        managers.Append(RefPtr<Game::Manager>(static_cast<Game::Manager*>(object)));
    }
    return managers;
}
