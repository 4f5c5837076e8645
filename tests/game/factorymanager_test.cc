// The factory manager: parsing the blueprints file, entities with their blueprint's
// properties, managers of a feature unit, category attribute declarations and entities
// found by key attribute in the world database.

#include "game/factorymanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "game/categorymanager.h"
#include "io/assignregistry.h"
#include "io/ioserver.h"
#include "tests/db/dbfixture.h"
#include "tests/game/worldcontent.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

// Property and manager classes that the fixture files name.
class TestPropA : public Game::Property {
    // When asked to declare its attributes, it adds Attr::TestIntAttr to the category manager
    // singleton, so a category whose blueprint lists this property gets that column in its
    // instance rows.
    VANTRIS_DECLARE_CLASS(TestPropA)
    void DeclareAttributes() override { CategoryManager::Instance()->AddAttr(Attr::TestIntAttr); }
};
// Registering under the class name lets the factory build the property from the type string in the
// blueprints, and ClassOf later reads that same name back; a name with no registration, such as
// NoSuchProperty, is fatal at entity creation.
VANTRIS_IMPLEMENT_CLASS(TestPropA, "TPRA", Game::Property)
VANTRIS_REGISTER_CLASS(TestPropA);

// Same as TestPropA, but declares Attr::TestStringAttr, so a check on that column shows this
// property's declaration was reached.
class TestPropB : public Game::Property {
    VANTRIS_DECLARE_CLASS(TestPropB)
    void DeclareAttributes() override { CategoryManager::Instance()->AddAttr(Attr::TestStringAttr); }
};
VANTRIS_IMPLEMENT_CLASS(TestPropB, "TPRB", Game::Property)
VANTRIS_REGISTER_CLASS(TestPropB);

// Has no behaviour of its own; it only needs to be registered so that a Manager entry naming it
// resolves to a class the tests can recognise with IsA.
class TestManagerA : public Game::Manager {
    VANTRIS_DECLARE_CLASS(TestManagerA)
};
VANTRIS_IMPLEMENT_CLASS(TestManagerA, "TMGA", Game::Manager)
VANTRIS_REGISTER_CLASS(TestManagerA);

class TestManagerB : public Game::Manager {
    VANTRIS_DECLARE_CLASS(TestManagerB)
};
VANTRIS_IMPLEMENT_CLASS(TestManagerB, "TMGB", Game::Manager)
VANTRIS_REGISTER_CLASS(TestManagerB);

namespace {

namespace fs = std::filesystem;

// Traced through the parser, this yields five blueprints in file order (Item, the feature unit,
// Item again, Plain, Odd). Note and Comment elements are dropped, and both "true" and "yes" count
// as createRemote. Creating Odd dies because Thing is not an entity class. Creating Plain with
// remote=false dies on NoSuchProperty.
const char* const Blueprints = R"(<?xml version="1.0"?>
<BluePrints>
  <Entity type="Item" cppclass="Entity">
    <Property type="TestPropA"/>
    <Note type="ignored"/>
    <Property type="TestPropB" createRemote="true"/>
  </Entity>
  <Comment text="skipped"/>
  <FeatureUnit type="Q2DGameFeatureUnit" cppclass="Q2DGameFeatureUnit">
    <Manager type="TestManagerB"/>
    <Manager type="TestManagerA" createRemote="yes"/>
  </FeatureUnit>
  <Entity type="Item" cppclass="Entity">
    <Property type="TestPropB"/>
  </Entity>
  <Entity type="Plain" cppclass="Entity">
    <Property type="TestPropA"/>
    <Property type="NoSuchProperty"/>
  </Entity>
  <Entity type="Odd" cppclass="Thing"/>
</BluePrints>
)";

// "system:" is a temporary folder that each test fills before it creates the manager.
class FactoryManagerTest : public ::testing::Test {
protected:
    // The IO server must exist before the assign is set. Each test then writes blueprints.xml
    // under the temporary system folder before calling FactoryManager::Create, because the file is
    // read at creation; with no file there are no blueprints.
    void SetUp() override {
        ioServer_ = IO::IoServer::Create();
        fs::create_directories(temp_.Path() / "system");
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("system", (temp_.Path() / "system").string().c_str()));
    }
    // Dropping factory_ releases the FactoryManager singleton before the IO server goes, so no
    // manager outlives the server it was created with.
    void TearDown() override {
        factory_ = nullptr;
        ioServer_ = nullptr;
    }
    // Overwrites system/blueprints.xml; a manager already created keeps what it parsed, so the
    // tests create a new one after each rewrite.
    void WriteBlueprints(const std::string& text) {
        TestSupport::WriteBytes((temp_.Path() / "system" / "blueprints.xml").string(), text);
    }
    // Reports the class actually instantiated, taken from the type record, rather than the
    // blueprint's type string.
    static std::string ClassOf(const RefPtr<Game::Property>& property) {
        return property->GetTypeRecord()->GetName().AsCharPtr();
    }

    TestSupport::TempDir temp_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<FactoryManager> factory_;
};

// Creation registers the instance, and releasing the only reference clears it again. FindBlueprint
// matches case-sensitively and returns -1 on a miss.
TEST_F(FactoryManagerTest, ParsesBlueprintsInFileOrder) {
    WriteBlueprints(Blueprints);
    factory_ = FactoryManager::Create();
    EXPECT_EQ(FactoryManager::Instance(), factory_.Get());
    const Array<Blueprint>& blueprints = factory_->GetBlueprints();
    ASSERT_EQ(blueprints.Size(), 5);
    EXPECT_EQ(blueprints[0].type, "Item");
    ASSERT_EQ(blueprints[0].parts.Size(), 2);
    EXPECT_EQ(blueprints[0].parts[0].type, "TestPropA");
    EXPECT_FALSE(blueprints[0].parts[0].createRemote);
    EXPECT_TRUE(blueprints[0].parts[1].createRemote);
    EXPECT_EQ(blueprints[1].cppclass, "Q2DGameFeatureUnit");
    EXPECT_TRUE(blueprints[1].parts[1].createRemote);
    // A type that stands twice resolves to its first blueprint.
    EXPECT_EQ(factory_->FindBlueprint("Item"), 0);
    EXPECT_EQ(factory_->FindBlueprint("item"), -1);
    factory_ = nullptr;
    EXPECT_FALSE(FactoryManager::HasInstance());
}

// A missing file is not fatal; the manager just has no blueprints, and asking for managers of any
// unit yields an empty array.
TEST_F(FactoryManagerTest, MissingFileGivesNoBlueprints) {
    factory_ = FactoryManager::Create();
    EXPECT_EQ(factory_->GetBlueprints().Size(), 0);
    EXPECT_EQ(factory_->CreateManagers("Q2DGameFeatureUnit").Size(), 0);
}

// The entity keeps the table and row it is given and is not activated by creation. For a
// duplicated type the first blueprint is used: Item gets two properties (A, B) rather than the
// second blueprint's single B.
TEST_F(FactoryManagerTest, EntitiesGetTheirBlueprintsProperties) {
    WriteBlueprints(Blueprints);
    factory_ = FactoryManager::Create();
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Guid);
    table->AddRow();

    RefPtr<Game::Entity> entity = factory_->CreateEntityByCategory("Item", table, 0, false);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetCategory(), "Item");
    EXPECT_EQ(entity->GetValueTable(), table);
    EXPECT_EQ(entity->GetRow(), 0);
    EXPECT_FALSE(entity->IsActive());
    ASSERT_EQ(entity->GetProperties().Size(), 2);
    EXPECT_EQ(ClassOf(entity->GetProperties()[0]), "TestPropA");
    EXPECT_EQ(ClassOf(entity->GetProperties()[1]), "TestPropB");
    EXPECT_EQ(entity->GetProperties()[0]->GetEntity(), entity);

    // remote=true keeps only parts flagged createRemote, so of Item's A and B only B remains.
    RefPtr<Game::Entity> remote = factory_->CreateEntityByCategory("Item", table, 0, true);
    ASSERT_EQ(remote->GetProperties().Size(), 1);
    EXPECT_EQ(ClassOf(remote->GetProperties()[0]), "TestPropB");

    // Neither part of "Plain" is marked createRemote: no properties at all (so the unknown
    // class is never created).
    EXPECT_EQ(factory_->CreateEntityByCategory("Plain", table, 0, true)->GetProperties().Size(), 0);

    // The cycle entity <-> property is broken by removing the properties.
    for (RefPtr<Game::Entity> e : {entity, remote}) {
        while (e->GetProperties().Size() > 0) e->RemoveProperty(e->GetProperties()[0]);
    }
}

// Managers come back in blueprint order, so B precedes A. Stdout is captured before both calls, so
// the line naming the unknown unit can be found in it.
TEST_F(FactoryManagerTest, ManagersOfAFeatureUnit) {
    WriteBlueprints(Blueprints);
    factory_ = FactoryManager::Create();
    testing::internal::CaptureStdout();
    const Array<RefPtr<Game::Manager>> managers = factory_->CreateManagers("Q2DGameFeatureUnit");
    const Array<RefPtr<Game::Manager>> none = factory_->CreateManagers("NoUnit");
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(managers.Size(), 2);
    EXPECT_TRUE(managers[0]->IsA(TestManagerB::RTTI));
    EXPECT_TRUE(managers[1]->IsA(TestManagerA::RTTI));
    EXPECT_EQ(none.Size(), 0);
    EXPECT_NE(printed.find("Create manager: NoUnit"), std::string::npos) << printed;
}

// Each EXPECT_DEATH runs its call in a child process, so the factory in this process is unchanged
// between checks. Plain with remote=false reaches NoSuchProperty, unlike the remote=true call in
// the entity test.
TEST_F(FactoryManagerTest, FatalCases) {
    WriteBlueprints(Blueprints);
    factory_ = FactoryManager::Create();
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddRow();
    EXPECT_DEATH(factory_->CreateEntityByCategory("Unknown", table, 0, false),
                 "CreateEntityByCategory\\(Unknown\\): category not found in blueprints.xml!");
    EXPECT_DEATH(factory_->CreateEntityByAttrs("Unknown", Array<Attr::Attribute>(), false),
                 "CreateEntityByAttrs\\(Unknown\\): category not found in blueprints.xml!");
    EXPECT_DEATH(factory_->CreateEntityByCategory("Odd", table, 0, false),
                 "unknown entity class name 'Thing'!");
    EXPECT_DEATH(factory_->CreateEntityByCategory("Plain", table, 0, false),
                 "Factory::Create\\('NoSuchProperty'\\): unknown class name!");
    // Creation reads the file, so the old manager is dropped here and a new one is made after the
    // rewrite.
    factory_ = nullptr;

    // The unknown manager class passes parsing and is only fatal when CreateManagers tries to
    // build it.
    WriteBlueprints("<BluePrints><FeatureUnit type=\"U\" cppclass=\"U\"><Manager type=\"Nope\"/></FeatureUnit></BluePrints>");
    factory_ = FactoryManager::Create();
    EXPECT_DEATH(factory_->CreateManagers("U"), "Class: Nope not exist!");
    factory_ = nullptr;

    // The root element must be spelled exactly BluePrints; "Blueprints" is rejected as not a
    // blueprints file.
    WriteBlueprints("<Blueprints><Entity type=\"Item\" cppclass=\"Entity\"/></Blueprints>");
    EXPECT_DEATH(FactoryManager::Create(), "not a valid blueprints file!");
    WriteBlueprints("<BluePrints><Entity cppclass=\"Entity\"/></BluePrints>");
    EXPECT_DEATH(FactoryManager::Create(), "attribute 'type' doesn't exist on node 'Entity'");
    // The unclosed Entity element makes the XML itself unreadable, a different failure from the
    // two structural ones above.
    WriteBlueprints("<BluePrints><Entity type=\"Item\" cppclass=\"Entity\">");
    EXPECT_DEATH(FactoryManager::Create(), "failed to open stream as XML");
}

// With the category manager over databases made by sqlite3: "Item" has an instance table,
// "Other" has none, and the world holds Item rows of two levels.
class FactoryCategoryTest : public FactoryManagerTest {
protected:
    // Setup order: base setup for the system: assign, then two databases built with sqlite3, then
    // both opened, then the blueprints and factory, and only then the category manager is created
    // and activated. The static database lists Item with instance table _Instance_Item and Plain
    // with an empty name. The world database holds Item rows "key" on level l1 and "ring" on l2,
    // each with a random 16-byte Guid.
    void SetUp() override {
        FactoryManagerTest::SetUp();
        const std::string staticDb = temp_.File("static.db4");
        const std::string worldDb = temp_.File("world.db4");
        DbTest::Sqlite(staticDb, WorldContent::CategoriesTableSql +
                                     "INSERT INTO _Categories VALUES ('Item', 0, 0, '', '_Instance_Item');"
                                     "INSERT INTO _Categories VALUES ('Plain', 0, 0, '', '');");
        DbTest::Sqlite(worldDb,
                       "CREATE TABLE _Instance_Item (Guid BLOB, _Level TEXT, Id TEXT);"
                       "INSERT INTO _Instance_Item VALUES (randomblob(16), 'l1', 'key');"
                       "INSERT INTO _Instance_Item VALUES (randomblob(16), 'l2', 'ring');");
        dbServer_ = Db::DbServer::Create();
        ASSERT_TRUE(dbServer_->OpenStaticDatabase(staticDb.c_str()));
        ASSERT_TRUE(dbServer_->OpenGameDatabase(worldDb.c_str()));
        WriteBlueprints(Blueprints);
        factory_ = FactoryManager::Create();
        categories_ = CategoryManager::Create();
        categories_->OnActivate();
    }
    // Teardown runs in reverse: categories deactivated and released, the factory released,
    // databases closed before the DB server is dropped, and the base teardown last.
    void TearDown() override {
        categories_->OnDeactivate();
        categories_ = nullptr;
        factory_ = nullptr;
        dbServer_->CloseDatabases();
        dbServer_ = nullptr;
        FactoryManagerTest::TearDown();
    }
    // Item's instance rows as currently loaded; loading a level or creating entities adds rows to
    // this table.
    RefPtr<Db::ValueTable> ItemRows() const {
        return categories_->GetCategoryByIndex(categories_->GetCategoryIndex("Item")).instances->GetValueTable();
    }

    RefPtr<Db::DbServer> dbServer_;
    RefPtr<CategoryManager> categories_;
};

// Loading l1 brings one row, "key". Odd has no entry in _Categories, so it is reported as
// obsolete.
TEST_F(FactoryCategoryTest, CategoryAttributesComeFromTheFirstBlueprintsProperties) {
    testing::internal::CaptureStdout();
    categories_->LoadLevelInstances("l1");
    const std::string printed = testing::internal::GetCapturedStdout();
    RefPtr<Db::ValueTable> rows = ItemRows();
    ASSERT_EQ(rows->GetNumRows(), 1);
    // Both Item blueprints declare (the second one's TestPropB as well); "Plain" declares
    // through TestPropA and skips the class this build lacks.
    EXPECT_TRUE(rows->HasColumn(Attr::TestIntAttr));
    EXPECT_TRUE(rows->HasColumn(Attr::TestStringAttr));
    // An entity blueprint without a category is reported; a feature unit names none.
    EXPECT_NE(printed.find("Obsolete Category 'Odd' in blueprints.xml"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Obsolete Category 'Q2DGameFeatureUnit'"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Obsolete Category 'Plain'"), std::string::npos);
}

// The key attribute is looked up in the world database beyond the loaded level: "ring" lives on
// l2, yet its row is appended to Item's rows (1 to 2) and keeps level l2. A key with no row is
// fatal, and the message shows the attribute as (Id,none).
TEST_F(FactoryCategoryTest, KeyAttributeFetchesRowsOfOtherLevels) {
    categories_->LoadLevelInstances("l1");
    RefPtr<Game::Entity> ring =
        factory_->CreateEntityByKeyAttr(Attr::Attribute(Attr::Id, String("ring")));
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->GetCategory(), "Item");
    EXPECT_EQ(ItemRows()->GetNumRows(), 2);
    EXPECT_EQ(ItemRows()->GetString(Attr::Level_, ring->GetRow()), "l2");
    EXPECT_DEATH(factory_->CreateEntityByKeyAttr(Attr::Attribute(Attr::Id, String("none"))),
                 "failed to create entity by attr\\(Id,none\\)");
    while (ring->GetProperties().Size() > 0) ring->RemoveProperty(ring->GetProperties()[0]);
}

// Creating from attributes appends a row (1 to 2) with a fresh valid Guid and the given Id.
// Copying appends a third row with the same Id but a different Guid.
TEST_F(FactoryCategoryTest, NewAndCopiedRowsGetNewGuids) {
    categories_->LoadLevelInstances("l1");
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::Id, String("coin")));
    RefPtr<Game::Entity> coin = factory_->CreateEntityByAttrs("Item", attrs, false);
    RefPtr<Db::ValueTable> rows = ItemRows();
    ASSERT_EQ(rows->GetNumRows(), 2);
    const Guid first = rows->GetGuid(Attr::Guid, coin->GetRow());
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(rows->GetString(Attr::Id, coin->GetRow()), "coin");

    RefPtr<Game::Entity> copy = factory_->CopyEntity(coin);
    EXPECT_EQ(rows->GetNumRows(), 3);
    EXPECT_EQ(rows->GetString(Attr::Id, copy->GetRow()), "coin");
    EXPECT_TRUE(rows->GetGuid(Attr::Guid, copy->GetRow()).IsValid());
    EXPECT_FALSE(rows->GetGuid(Attr::Guid, copy->GetRow()) == first);

    // Found again by its Guid.
    RefPtr<Game::Entity> again = factory_->CreateEntityByGuid(first);
    EXPECT_EQ(again->GetRow(), coin->GetRow());
    for (RefPtr<Game::Entity> e : {coin, copy, again}) {
        while (e->GetProperties().Size() > 0) e->RemoveProperty(e->GetProperties()[0]);
    }
}

TEST_F(FactoryCategoryTest, CategoryWithoutInstanceTableGivesNoEntity) {
    // "Plain" has a blueprint but no instance table: there is no row to make, so no entity
    // (rather than an entity bound to no table).
    factory_ = nullptr;
    WriteBlueprints("<BluePrints><Entity type=\"Plain\" cppclass=\"Entity\">"
                    "<Property type=\"TestPropA\"/></Entity>"
                    "<Entity type=\"Item\" cppclass=\"Entity\"/></BluePrints>");
    factory_ = FactoryManager::Create();
    categories_->LoadLevelInstances("l1");
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::Id, String("coin")));
    EXPECT_FALSE(factory_->CreateEntityByAttrs("Plain", attrs, false));
    // Row 0 is the l1 row "key", found by its Guid.
    RefPtr<Game::Entity> key = factory_->CreateEntityByGuid(ItemRows()->GetGuid(Attr::Guid, 0));
    ASSERT_TRUE(key);
    // Copying into a category without an instance table also gives no entity, and Item's rows stay
    // at 1, so no row was added on the source side either.
    EXPECT_FALSE(factory_->CopyEntityToCategory(key, "Plain", true));
    EXPECT_EQ(ItemRows()->GetNumRows(), 1);
}

}  // namespace
