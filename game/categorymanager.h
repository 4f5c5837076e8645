// CategoryManager: the categories of game entities and their rows. Reads "_Categories" from
// the static database, keeps each category's template rows and the instance rows of the
// current level (loaded from the world database), creates, copies, finds and deletes
// instance rows, and writes the changes back to the world database when the game is saved.
// Entities are views on the instance rows it holds.
#pragma once

#include <cstdint>

#include "db/attr/attribute.h"
#include "db/dataset.h"
#include "db/valuetable.h"
#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"

namespace Game {
class Entity;
}

class CategoryManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(CategoryManager)
    VANTRIS_DECLARE_SINGLETON(CategoryManager)

public:
    /// One row of "_Categories" with the rows loaded for it.
    struct Category {
        Category() : isVirtual(false), isSpecial(false) {}

        ::String name;
        bool isVirtual;
        bool isSpecial;
        /// Static database table of the templates; may be empty.
        ::String templateTable;
        /// World database table of the instances; may be empty.
        ::String instanceTable;
        /// The whole template table, or null.
        RefPtr<Db::Dataset> templates;
        /// The current level's instance rows (plus rows fetched by searches), or null.
        RefPtr<Db::Dataset> instances;
    };

    /// Names one row of a category's value table; the empty record has row -1.
    class InstanceRow {
    public:
        InstanceRow() : row_(-1) {}
        InstanceRow(const ::String& category, const RefPtr<Db::ValueTable>& valueTable, int32_t row)
            : category_(category), valueTable_(valueTable), row_(row) {}

        bool IsValid() const { return valueTable_.IsValid() && row_ != -1; }
        const ::String& GetCategory() const { return category_; }
        const RefPtr<Db::ValueTable>& GetValueTable() const { return valueTable_; }
        int32_t GetRow() const { return row_; }

        /// Same table and row (the category name follows from the table).
        bool operator==(const InstanceRow& rhs) const {
            return valueTable_.Get() == rhs.valueTable_.Get() && row_ == rhs.row_;
        }

    private:
        ::String category_;
        RefPtr<Db::ValueTable> valueTable_;
        int32_t row_;
    };

    CategoryManager();
    ~CategoryManager() override;

    /// Reads the categories and loads their template tables.
    void OnActivate() override;
    /// Forgets the categories and both indices.
    void OnDeactivate() override;

    /// Reads "_Categories" of the static database (fatal when it cannot be read).
    void LoadCategories();
    /// Loads every category's template table whole.
    void OpenTemplateTables();
    /// Loads every category's instance rows of the level, lets the factory declare the
    /// categories' property attributes and extends the attribute index.
    void LoadLevelInstances(const ::String& level);
    bool HasCategory(const ::String& name) const { return categoryIndex_.Contains(name); }

    // Attribute bracket: property classes declare the columns their category needs. The
    // loaded rows are re-laid out once, when the bracket closes.
    void BeginAddCategoryAttrs(const ::String& category);
    /// Applies to the category of the last bracket opened, even after it closed.
    void AddAttr(const Attr::AttrId& id);
    void EndAddCategoryAttrs();

    /// A new instance row copied from the category's template with that Id. A missing
    /// template is fatal.
    InstanceRow CreateInstance(const ::String& category, const ::String& templateId);
    /// The source category's template copied into the target category's instance table.
    InstanceRow CreateInstance(const ::String& sourceCategory, const ::String& templateId,
                               const ::String& targetCategory);
    /// A new instance row holding these values; missing columns are added.
    InstanceRow CreateInstanceFromAttrs(const ::String& category, const Array<Attr::Attribute>& attrs);
    /// A copy of the row, appended to the same table.
    InstanceRow CopyInstance(const InstanceRow& row);
    /// A copy of the row in the target category's instance table.
    InstanceRow CopyInstanceToCategory(const InstanceRow& row, const ::String& targetCategory, bool addColumns);

    /// Instance rows whose column equals the value. Without memoryOnly the world database
    /// is searched too (rows of any level that are not loaded yet; they stay loaded).
    Array<InstanceRow> FindInstancesByAttr(const Attr::Attribute& attr, bool memoryOnly, bool firstOnly);
    /// The same with every attribute required to match.
    Array<InstanceRow> FindInstancesByAttrs(const Array<Attr::Attribute>& attrs, bool memoryOnly, bool firstOnly);

    /// The same within one category (a name "_Categories" does not list gives none,
    /// reported). A change made to a row found here is written by the next save.
    Array<InstanceRow> FindCategoryInstances(const ::String& category, const Array<Attr::Attribute>& attrs,
                                             bool memoryOnly);

    /// Flags the row deleted; the world database loses it at the next save.
    void DeleteInstance(const InstanceRow& row);
    /// Writes every change of the instance tables to the world database in one
    /// transaction. False (the file keeps its previous state) when the database refused it.
    /// Inside a caller's transaction the deletions written stay on hold until the caller
    /// tells how its transaction ended (EndCallerSave).
    bool SaveInstances();
    /// The caller's transaction that SaveInstances wrote into was committed, or rolled back:
    /// then the deletions it held are pending again, for the next save.
    void EndCallerSave(bool committed);

    /// Stores the entity (or null) as the row's user pointer.
    void BindEntity(const InstanceRow& row, Game::Entity* entity);
    RefPtr<Game::Entity> GetEntity(const InstanceRow& row) const;
    /// Rows loaded over all instance tables.
    int32_t CountInstances() const;

    /// The category's template row with that Id, or the empty record.
    InstanceRow FindTemplate(const ::String& category, const ::String& templateId) const;
    /// The first template row holding the value, in the named category or, with an empty
    /// name, in every category indexed for the attribute.
    InstanceRow FindTemplateByAttr(const Attr::Attribute& attr, const ::String& category) const;

    // Level operations on the world database; each runs in one transaction.
    /// A fresh dataset per category holding the level's instance rows.
    Array<RefPtr<Db::Dataset>> QueryLevelInstances(const ::String& level) const;
    void CopyLevel(const ::String& sourceLevel, const ::String& targetLevel);
    void DeleteLevel(const ::String& level);
    void RenameLevel(const ::String& oldName, const ::String& newName);
    bool LevelExists(const ::String& level) const;
    /// Rows of "_Instance_Levels" that name the level; 0 when the world lacks the table or
    /// its Id column.
    int32_t CountLevelRows(const ::String& level) const;
    /// Why the open world's tables cannot be loaded level by level (an instance table
    /// without the _Level column, "_Instance_Levels" without Id); empty when they can.
    ::String FindUnloadableTable() const;

    int32_t GetNumCategories() const { return categories_.Size(); }
    const Category& GetCategoryByIndex(int32_t index) const { return categories_[index]; }
    /// -1 for a name "_Categories" does not list.
    int32_t GetCategoryIndex(const ::String& name) const;
    /// Indices of the categories indexed for the attribute (empty when none).
    const Array<int32_t>& GetCategoriesForAttr(const Attr::AttrId& id) const;
    int32_t GetNumPendingDeletions() const { return pendingDeletions_.Size(); }

    /// World database tables the level operations use.
    static const char* const InstanceLevelsTableName;
    static const char* const CategoriesTableName;

private:
    /// Index of a known category; unknown names are reported and give -1.
    int32_t LookupCategory(const ::String& name, const char* caller) const;
    /// The category's instance value table, or null (reported) when it has none.
    RefPtr<Db::ValueTable> InstanceTableOf(int32_t category, const char* caller) const;
    /// Adds the category under the attribute in the attribute index, once.
    void IndexAttr(const Attr::AttrId& id, int32_t category);
    /// The instance rows of the listed categories that match every attribute: first the
    /// loaded ones of each category whose value table has all the columns, then, unless
    /// `memoryOnly`, the database's rows of every listed category. With `firstOnly`, stops
    /// after the first category that gave a row.
    Array<InstanceRow> CollectInstances(const Array<int32_t>& categories, const Array<Attr::Attribute>& attrs,
                                        bool memoryOnly, bool firstOnly);
    /// Appends the world database rows of the category that match every attribute and
    /// are not loaded yet; they are loaded into the category's instance table.
    void AppendDatabaseMatches(int32_t category, const Array<Attr::Attribute>& attrs, bool firstOnly,
                               Array<InstanceRow>& result);
    /// Pending deletions made in another world than the open one are dropped, reported.
    void DropPendingDeletionsOfOtherWorld();
    /// Deletions that a save wrote and the file does not hold: flagged again in their value
    /// tables and put before the pending ones.
    void RestoreDeletions(const Array<InstanceRow>& deletions);

    Array<Category> categories_;
    SortedMap<::String, int32_t> categoryIndex_;
    SortedMap<Attr::AttrId, Array<int32_t>> attrIndex_;
    int32_t currentCategory_;
    Array<InstanceRow> pendingDeletions_;
    // Deletions written inside a caller's transaction that has not ended yet.
    Array<InstanceRow> deletionsOnHold_;
    ::String deletionsOnHoldWorld_;
    // The worlds (Db::DbServer::GetGameDatabaseKey) that the pending deletions and the
    // loaded instance rows belong to: every world is a copy of one template, so the same
    // Guids stand in each, and changes of one must never reach another.
    ::String pendingDeletionsWorld_;
    ::String instancesWorld_;
};

VANTRIS_REGISTER_CLASS(CategoryManager);
