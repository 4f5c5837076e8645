/*
 * Load visits each category's instance table, skipping categories without instances and the "Tree"
 * and "_Environment" categories. For each row whose layers match, it has the factory create an
 * entity and the entity manager attach it, and it returns true in every case.
 */
#include "game/entityloader.h"

#include "db/attr/attributes.h"
#include "game/categorymanager.h"
#include "game/entitymanager.h"
#include "game/factorymanager.h"

VANTRIS_IMPLEMENT_CLASS(EntityLoader, "LOEL", Core::RefCounted)

EntityLoader::EntityLoader() {}

EntityLoader::~EntityLoader() {}

// An empty text counts as belonging to every layer; otherwise one match is enough, e.g. "A;B" with
// active {"B"} gives true and "C" gives false.
bool EntityLoader::IsInActiveLayer(const String& rowLayers, const Array<String>& activeLayers) {
    if (rowLayers.IsEmpty()) return true;
    const Array<String> layers = rowLayers.Tokenize(";");
    for (int32_t i = 0; i < layers.Size(); i++) {
        if (activeLayers.FindIndex(layers[i]) != -1) return true;
    }
    return false;
}

bool EntityLoader::Load(const Array<String>& activeLayers) {
    CategoryManager* categoryManager = CategoryManager::Instance();
    FactoryManager* factory = FactoryManager::Instance();
    EntityManager* entityManager = EntityManager::Instance();
    for (int32_t c = 0; c < categoryManager->GetNumCategories(); c++) {
        // Copies: creating entities may add categories' rows, never categories.
        const String name = categoryManager->GetCategoryByIndex(c).name;
        const RefPtr<Db::Dataset> instances = categoryManager->GetCategoryByIndex(c).instances;
        if (!instances || name == "Tree" || name == "_Environment") continue;
        const RefPtr<Db::ValueTable> table = instances->GetValueTable();
        // Rows that the entities' creation appends are not visited.
        const int32_t numRows = table->GetNumRows();
        // Tested once per table: a table without the column loads every row.
        const bool hasLayers = table->HasColumn(Attr::Layers_);
        for (int32_t row = 0; row < numRows; row++) {
            if (hasLayers && !IsInActiveLayer(table->GetString(Attr::Layers_, row), activeLayers)) continue;
            RefPtr<Game::Entity> entity = factory->CreateEntityByCategory(name, table, row, false);
            entityManager->AttachEntity(entity);
        }
    }
    return true;
}
