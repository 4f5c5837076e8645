// FactoryManager: turns data into live objects. Reads "system:blueprints.xml" once when
// constructed; creates the entities of a category with the properties its blueprint lists,
// single properties by class name and the managers of a feature unit's blueprint, and runs
// the property classes' attribute declarations for every category. The base game feature
// unit owns it; the category manager, the entity loader and feature units call it.
#pragma once

#include <cstdint>

#include "db/attr/attribute.h"
#include "db/valuetable.h"
#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"
#include "game/blueprint.h"
#include "game/entity.h"
#include "game/manager.h"
#include "game/property.h"

class FactoryManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(FactoryManager)
    VANTRIS_DECLARE_SINGLETON(FactoryManager)

public:
    /// Becomes the thread's factory manager and parses the blueprints file (a file that
    /// is present but unusable is fatal).
    FactoryManager();
    ~FactoryManager() override;

    /// A new entity of the class; only "Entity" is known (anything else is fatal).
    virtual RefPtr<Game::Entity> CreateEntity(const String& cppClass) const;
    /// An entity bound to the row of the category's table, with the blueprint's properties
    /// attached (only those marked createRemote when remoteOnly) but not activated.
    virtual RefPtr<Game::Entity> CreateEntityByCategory(const String& category, const RefPtr<Db::ValueTable>& table,
                                                        int32_t row, bool remoteOnly) const;
    /// A new instance row holding the attributes, then its entity; new Guid, current level.
    /// This and the template and copy operations below give null when the (target)
    /// category has no loaded instance table to hold the new row.
    virtual RefPtr<Game::Entity> CreateEntityByAttrs(const String& category, const Array<Attr::Attribute>& attrs,
                                                     bool remoteOnly) const;
    /// A new instance row copied from the category's template, then its entity.
    virtual RefPtr<Game::Entity> CreateEntityFromTemplate(const String& category, const String& templateId,
                                                          bool remoteOnly) const;
    /// The source category's template copied into the target category, then its entity.
    virtual RefPtr<Game::Entity> CreateEntityFromTemplateInCategory(const String& sourceCategory,
                                                                    const String& templateId,
                                                                    const String& targetCategory) const;
    /// A copy of the entity's row in the same table, and an entity for it; new Guid.
    virtual RefPtr<Game::Entity> CopyEntity(const RefPtr<Game::Entity>& entity) const;
    /// A copy of the entity's row in the target category's table, and an entity for it.
    virtual RefPtr<Game::Entity> CopyEntityToCategory(const RefPtr<Game::Entity>& entity,
                                                      const String& targetCategory, bool addColumns) const;
    /// The entity of the one instance row (loaded or in the world database) holding the
    /// value; no match is fatal.
    virtual RefPtr<Game::Entity> CreateEntityByKeyAttr(const Attr::Attribute& attr) const;
    virtual RefPtr<Game::Entity> CreateEntityByGuid(const Guid& guid) const;
    /// A new property of the registered class (an unknown class is fatal).
    virtual RefPtr<Game::Property> CreateProperty(const String& className) const;
    /// Lets the property classes of every known category declare their attributes.
    virtual void SetupCategoryAttributes();
    /// The managers of the feature unit's blueprint, in creation order (an unknown class
    /// is fatal); empty when the unit has no blueprint.
    virtual Array<RefPtr<Game::Manager>> CreateManagers(const String& featureUnitName);

    /// Index of the first blueprint of that type, or -1.
    int32_t FindBlueprint(const String& type) const;
    const Array<Blueprint>& GetBlueprints() const { return blueprints_; }

    /// Location of the blueprints file.
    static const char* const BlueprintsPath;

private:
    /// Reads the blueprints file; false (reported) when it is present but unusable.
    bool ParseBluePrints();
    /// Attaches the blueprint's properties to the entity.
    void AttachProperties(const RefPtr<Game::Entity>& entity, const Blueprint& blueprint, bool remoteOnly) const;
    /// Gives a freshly made entity's row a new Guid and, when asked, the current level.
    void InitNewRow(const RefPtr<Game::Entity>& entity, bool setLevel) const;

    Array<Blueprint> blueprints_;
};

VANTRIS_REGISTER_CLASS(FactoryManager);
