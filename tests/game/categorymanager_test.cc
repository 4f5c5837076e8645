// Categories: reading "_Categories" and the template tables, loading a level's instance
// rows, the attribute bracket, creating, copying, finding and deleting rows, saving them in
// one transaction (also under failed writes and a killed process) and the level operations,
// on static and world databases made by the sqlite3 tool.
#include "game/categorymanager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "db/sqlite3vfs.h"
#include "foundation/util/guid.h"
#include "game/entity.h"
#include "tests/db/dbfixture.h"
#include "tests/game/gamefixture.h"
#include "tests/support/childprocess.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Attr::Attribute;
using DbTest::Sqlite;
using Row = CategoryManager::InstanceRow;

/// Guid whose last two bytes are n; in SQL: Hex(n).
::Guid G(int n) {
    // Starts from sixteen zero bytes and writes n big-endian into the last two, so G(40) ends in
    // 00 28, the same bytes that the SQL literal Hex(40) spells; bits of n above 0xFFFF are lost.
    unsigned char bytes[16] = {};
    bytes[14] = static_cast<unsigned char>(n >> 8);
    bytes[15] = static_cast<unsigned char>(n);
    return ::Guid(bytes, 16);
}
// Builds a SQLite blob literal of 28 zero hex digits followed by n as four upper-case hex digits,
// 16 bytes that match G(n) byte for byte; for n = 40 the tail is 0028, which is why the save test
// expects a Guid ending in 28.
std::string Hex(int n) {
    char text[64];
    std::snprintf(text, sizeof(text), "x'0000000000000000000000000000%04X'", n);
    return text;
}

// Five categories, read back in insertion order: Abstract names no tables, Ghost names tables that
// are never created, and Odd names tables whose names hold quotes and SQL. Item's template has
// Text and TestIntAttr columns, so tests can check which template columns reach instance rows.
const char* const StaticSql =
    "CREATE TABLE _Categories (CategoryName TEXT PRIMARY KEY, IsVirtualCategory INTEGER, IsSpecialCategory "
    "INTEGER, CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);"
    "INSERT INTO _Categories VALUES ('Item', 0, 1, '_Template_Item', '_Instance_Item');"
    "INSERT INTO _Categories VALUES ('Decoration', 1, 0, '_Template_Decoration', '_Instance_Decoration');"
    "INSERT INTO _Categories VALUES ('Abstract', 0, 0, '', '');"
    "INSERT INTO _Categories VALUES ('Ghost', 0, 0, '_Template_Missing', '_Instance_Missing');"
    // A table name that would end the statement if it were pasted into SQL unquoted.
    "INSERT INTO _Categories VALUES ('Odd', 0, 0, 'Odd\"; DROP TABLE _Template_Item; --', "
    "'Odd'' \"x\"; DROP TABLE _Instance_Item; --');"
    "CREATE TABLE _Template_Item (Id TEXT PRIMARY KEY, Name TEXT, Text TEXT, TestIntAttr INTEGER);"
    "INSERT INTO _Template_Item VALUES ('key', 'Key', 'a key', 7);"
    "INSERT INTO _Template_Item VALUES ('coin', 'Coin', 'a coin', 1);"
    "CREATE TABLE _Template_Decoration (Id TEXT PRIMARY KEY, Name TEXT);"
    "INSERT INTO _Template_Decoration VALUES ('vase', 'Vase');"
    "CREATE TABLE \"Odd\"\"; DROP TABLE _Template_Item; --\" (Id TEXT, Name TEXT);"
    "INSERT INTO \"Odd\"\"; DROP TABLE _Template_Item; --\" VALUES ('odd', 'OddTemplate');";

// Returned by a function because the Guid literals are concatenated at run time. Each of hall and
// cellar has a key, a coin and one decoration; the hall decoration has Id 'vase' but Name 'Key',
// so name searches match two categories. ON CONFLICT REPLACE lets an insert with an existing Guid
// overwrite that row.
std::string WorldSql() {
    return "CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY ON CONFLICT REPLACE, _Layers TEXT);"
           "INSERT INTO _Instance_Levels VALUES ('hall', 'base');"
           "INSERT INTO _Instance_Levels VALUES ('cellar', 'base');"
           "CREATE TABLE _Instance_Item (Guid BLOB PRIMARY KEY ON CONFLICT REPLACE, Id TEXT, Name TEXT, "
           "_Level TEXT, _Layers TEXT, TestIntAttr INTEGER);"
           "INSERT INTO _Instance_Item VALUES (" + Hex(1) + ", 'key', 'Key', 'hall', '', 1);"
           "INSERT INTO _Instance_Item VALUES (" + Hex(2) + ", 'coin', 'Coin', 'hall', '', 2);"
           "INSERT INTO _Instance_Item VALUES (" + Hex(3) + ", 'key', 'Key', 'cellar', '', 3);"
           "INSERT INTO _Instance_Item VALUES (" + Hex(4) + ", 'coin', 'Coin', 'cellar', '', 4);"
           "CREATE TABLE _Instance_Decoration (Guid BLOB PRIMARY KEY ON CONFLICT REPLACE, Id TEXT, Name TEXT, "
           "_Level TEXT);"
           "INSERT INTO _Instance_Decoration VALUES (" + Hex(10) + ", 'vase', 'Key', 'hall');"
           "INSERT INTO _Instance_Decoration VALUES (" + Hex(11) + ", 'vase', 'Vase', 'cellar');"
           "CREATE TABLE \"Odd' \"\"x\"\"; DROP TABLE _Instance_Item; --\" (Guid BLOB PRIMARY KEY ON CONFLICT "
           "REPLACE, Name TEXT, _Level TEXT);"
           "INSERT INTO \"Odd' \"\"x\"\"; DROP TABLE _Instance_Item; --\" VALUES (" + Hex(20) + ", 'Odd', 'hall');";
}

// Each test gets a fresh static file, the fixture's world file filled by the sqlite3 tool, both
// opened in the db server, and a new manager, which Create makes the instance that
// CategoryManager::Instance returns.
class CategoryManagerTest : public GameTest::WorldDbTest {
protected:
    void SetUp() override {
        WorldDbTest::SetUp();
        staticFile = temp.File("static.db4");
        // Sqlite returns the tool's output; these scripts print nothing, so any text is an error
        // message.
        ASSERT_EQ(Sqlite(staticFile, StaticSql), "");
        ASSERT_EQ(Sqlite(world, WorldSql()), "");
        // The files are filled by the tool before the server opens them; the save tests close the
        // server before writing with the tool and reopen through this helper.
        OpenDatabases();
        manager = CategoryManager::Create();
    }
    void TearDown() override {
        // Only a test that left the manager active is deactivated here. The manager reference is
        // dropped before the base fixture tears down the world database.
        if (manager->IsActive()) manager->OnDeactivate();
        manager = nullptr;
        WorldDbTest::TearDown();
    }
    void OpenDatabases() {
        ASSERT_TRUE(dbServer->OpenStaticDatabase(staticFile.c_str()));
        ASSERT_TRUE(dbServer->OpenGameDatabase(world.c_str()));
    }
    /// Activated, with the level's rows loaded.
    void Load(const char* level) {
        // Activation reads the categories and templates; instance tables stay invalid until a
        // level is loaded.
        manager->OnActivate();
        manager->LoadLevelInstances(level);
    }
    const RefPtr<Db::ValueTable>& Instances(const char* category) const {
        // Precondition: the category must have loaded instance rows, since Abstract and Ghost keep
        // an invalid instances pointer. The result is a reference to the manager's table, so a
        // caller that holds it sees rows appended later.
        return manager->GetCategoryByIndex(manager->GetCategoryIndex(category)).instances->GetValueTable();
    }
    // Gives "Category:Name" for each row, comma separated in the array's order, so expected
    // strings such as "Item:Key,Decoration:Key" also check the order in which searches return
    // rows.
    static std::string Names(const Array<Row>& rows) {
        std::string text;
        for (int32_t i = 0; i < rows.Size(); i++) {
            if (i > 0) text += ",";
            text += std::string(rows[i].GetCategory().AsCharPtr()) + ":" +
                    rows[i].GetValueTable()->GetString(Attr::Name, rows[i].GetRow()).AsCharPtr();
        }
        return text;
    }

    std::string staticFile;
    RefPtr<CategoryManager> manager;
};

TEST_F(CategoryManagerTest, ActivationReadsCategoriesInOrderAndTheirTemplateTables) {
    EXPECT_EQ(CategoryManager::Instance(), manager.Get());
    // The class registers the four-character code MCAT with its RTTI.
    EXPECT_EQ(CategoryManager::RTTI.GetFourCC(), FourCC("MCAT"));
    manager->OnActivate();
    // One category for each _Categories row.
    ASSERT_EQ(manager->GetNumCategories(), 5);
    const char* const order[] = {"Item", "Decoration", "Abstract", "Ghost", "Odd"};
    for (int32_t i = 0; i < 5; i++) {
        EXPECT_EQ(manager->GetCategoryByIndex(i).name, order[i]);
        EXPECT_EQ(manager->GetCategoryIndex(order[i]), i);
        EXPECT_TRUE(manager->HasCategory(order[i]));
        // No instance rows exist before a level is loaded.
        EXPECT_FALSE(manager->GetCategoryByIndex(i).instances.IsValid());
    }
    // Category names are matched with case.
    EXPECT_FALSE(manager->HasCategory("item"));
    // Item has IsSpecialCategory 1 and Decoration has IsVirtualCategory 1.
    EXPECT_TRUE(manager->GetCategoryByIndex(0).isSpecial);
    EXPECT_TRUE(manager->GetCategoryByIndex(1).isVirtual);
    // Item's template table holds the key and coin rows.
    EXPECT_EQ(manager->GetCategoryByIndex(0).templates->GetValueTable()->GetNumRows(), 2);
    EXPECT_FALSE(manager->GetCategoryByIndex(2).templates.IsValid());  // no table named
    EXPECT_FALSE(manager->GetCategoryByIndex(3).templates.IsValid());  // table absent
    // The odd name reached SQL as a quoted identifier: its table was read, nothing dropped.
    const Row odd = manager->FindTemplate("Odd", "odd");
    ASSERT_TRUE(odd.IsValid());
    EXPECT_EQ(odd.GetValueTable()->GetString(Attr::Name, odd.GetRow()), "OddTemplate");
    EXPECT_TRUE(manager->FindTemplate("Item", "coin").IsValid());

    // Searches one named category's templates for an attribute value; the Name 'Coin' leads to the
    // row whose Id is 'coin'.
    const Row coin = manager->FindTemplateByAttr(Attribute(Attr::Name, "Coin"), "Item");
    ASSERT_TRUE(coin.IsValid());
    EXPECT_EQ(coin.GetValueTable()->GetString(Attr::Id, coin.GetRow()), "coin");
    EXPECT_FALSE(manager->FindTemplate("Item", "sword").IsValid());
    // A category without a template table gives the empty record.
    EXPECT_FALSE(manager->FindTemplate("Abstract", "key").IsValid());
    // Without a name only categories indexed for the attribute (by their instance tables).
    EXPECT_FALSE(manager->FindTemplateByAttr(Attribute(Attr::Name, "Vase"), "").IsValid());
    // After hall is loaded, Decoration's instance table has a Name column, so the attribute index
    // lists Decoration and the unnamed search reaches its vase template.
    manager->LoadLevelInstances("hall");
    const Row vase = manager->FindTemplateByAttr(Attribute(Attr::Name, "Vase"), "");
    ASSERT_TRUE(vase.IsValid());
    EXPECT_EQ(vase.GetCategory(), "Decoration");

    // Deactivation empties both the category list and the attribute index.
    manager->OnDeactivate();
    EXPECT_EQ(manager->GetNumCategories(), 0);
    EXPECT_TRUE(manager->GetCategoriesForAttr(Attr::Name).IsEmpty());
    // Dropping the last reference ends the singleton; a new manager is created so that TearDown
    // has one to check.
    manager = nullptr;
    EXPECT_FALSE(CategoryManager::HasInstance());
    manager = CategoryManager::Create();
}

TEST_F(CategoryManagerTest, ALevelLoadsOnlyItsRowsAndIndexesTheColumns) {
    Load("hall");
    // Hall holds two items (Guids 1 and 2), one decoration and one Odd row; the cellar rows are
    // not loaded.
    EXPECT_EQ(Instances("Item")->GetNumRows(), 2);
    EXPECT_EQ(Instances("Decoration")->GetNumRows(), 1);
    EXPECT_EQ(Instances("Odd")->GetNumRows(), 1);
    // Abstract names no instance table and Ghost names one that does not exist, so neither gets
    // instance rows.
    EXPECT_FALSE(manager->GetCategoryByIndex(manager->GetCategoryIndex("Abstract")).instances.IsValid());
    EXPECT_FALSE(manager->GetCategoryByIndex(manager->GetCategoryIndex("Ghost")).instances.IsValid());
    // Counts the loaded rows: 2 + 1 + 1 = 4.
    EXPECT_EQ(manager->CountInstances(), 4);
    // The index lists, in category order, the categories whose instance tables have a Name column:
    // Item 0, Decoration 1 and Odd 4.
    const Array<int32_t> byName = manager->GetCategoriesForAttr(Attr::Name);
    ASSERT_EQ(byName.Size(), 3);
    EXPECT_EQ(byName[0], 0);
    EXPECT_EQ(byName[1], 1);
    EXPECT_EQ(byName[2], 4);
    // Only _Instance_Item has TestIntAttr.
    EXPECT_EQ(manager->GetCategoriesForAttr(Attr::TestIntAttr).Size(), 1);

    // The next level replaces the rows; the index keeps its entries, each once.
    manager->LoadLevelInstances("cellar");
    EXPECT_EQ(Instances("Item")->GetNumRows(), 2);
    // The first item row is now the cellar key with TestIntAttr 3, so the hall rows were replaced
    // rather than kept.
    EXPECT_EQ(Instances("Item")->GetInt(Attr::TestIntAttr, 0), 3);
    // Odd has no cellar rows; its table stays valid but empty.
    EXPECT_EQ(Instances("Odd")->GetNumRows(), 0);
    EXPECT_EQ(manager->GetCategoriesForAttr(Attr::Name).Size(), 3);
    // Nothing was dropped through the odd table names.
    EXPECT_EQ(Inspect("SELECT count(*) FROM _Instance_Item;"), "4");
    EXPECT_EQ(Sqlite(staticFile, "SELECT count(*) FROM _Template_Item;"), "2");
}

TEST_F(CategoryManagerTest, TheAttributeBracketAddsColumnsOnceAndSavesThem) {
    Load("hall");
    manager->BeginAddCategoryAttrs("Item");
    manager->AddAttr(Attr::Transform);
    manager->AddAttr(Attr::Name);  // present already
    // A repeated attribute adds no second column.
    manager->AddAttr(Attr::Transform);
    manager->EndAddCategoryAttrs();
    const RefPtr<Db::ValueTable>& items = Instances("Item");
    ASSERT_TRUE(items->HasColumn(Attr::Transform));
    // The six file columns plus Transform make 7; Name and the second Transform add nothing.
    EXPECT_EQ(items->GetNumColumns(), 7);
    // Existing rows get the value of a default-constructed matrix44.
    EXPECT_EQ(items->GetMatrix44(Attr::Transform, 1), matrix44());
    // Transform is indexed once, for Item.
    ASSERT_EQ(manager->GetCategoriesForAttr(Attr::Transform).Size(), 1);

    // After the bracket closed, AddAttr still applies to its category.
    manager->AddAttr(Attr::Q2DVisible);
    EXPECT_TRUE(items->HasColumn(Attr::Q2DVisible));
    // The entry is Item's index 0.
    EXPECT_EQ(manager->GetCategoriesForAttr(Attr::Q2DVisible)[0], 0);
    // A category without instance rows is still indexed.
    manager->BeginAddCategoryAttrs("Abstract");
    manager->AddAttr(Attr::Q2DVisible);
    manager->EndAddCategoryAttrs();
    // Q2DVisible is now indexed for Item and Abstract.
    EXPECT_EQ(manager->GetCategoriesForAttr(Attr::Q2DVisible).Size(), 2);

    // Saving creates the added columns in the file, so both names appear in the table info.
    ASSERT_TRUE(manager->SaveInstances());
    EXPECT_EQ(Inspect("SELECT count(*) FROM pragma_table_info('_Instance_Item') WHERE name IN "
                            "('Transform', 'Q2DVisible');"),
              "2");
}

TEST_F(CategoryManagerTest, CreatesAndCopiesRowsFromTemplatesAttributesAndOtherRows) {
    Load("hall");
    // The new row is appended after the two loaded hall items, so its row index is 2.
    const Row key = manager->CreateInstance("Item", "key");
    ASSERT_TRUE(key.IsValid());
    EXPECT_EQ(key.GetCategory(), "Item");
    EXPECT_EQ(key.GetRow(), 2);
    EXPECT_EQ(key.GetValueTable()->GetString(Attr::Name, 2), "Key");
    // TestIntAttr comes from the template (7), not from the loaded key (1).
    EXPECT_EQ(key.GetValueTable()->GetInt(Attr::TestIntAttr, 2), 7);
    EXPECT_FALSE(key.GetValueTable()->HasColumn(Attr::Text));  // not added from the template

    // The template is looked up in Decoration and the row is created in Item, the third argument.
    const Row vaseItem = manager->CreateInstance("Decoration", "vase", "Item");
    ASSERT_TRUE(vaseItem.IsValid());
    EXPECT_EQ(vaseItem.GetCategory(), "Item");
    EXPECT_EQ(vaseItem.GetValueTable()->GetString(Attr::Name, vaseItem.GetRow()), "Vase");

    Array<Attribute> attrs;
    attrs.Append(Attribute(Attr::Name, "Lamp"));
    attrs.Append(Attribute(Attr::Text, "bright"));
    // The Guid is given explicitly so that the copy's Guid can be checked below.
    attrs.Append(Attribute(Attr::Guid, G(30)));
    const Row lamp = manager->CreateInstanceFromAttrs("Decoration", attrs);
    ASSERT_TRUE(lamp.IsValid());
    EXPECT_EQ(lamp.GetValueTable()->GetString(Attr::Text, lamp.GetRow()), "bright");
    EXPECT_EQ(lamp.GetValueTable()->GetString(Attr::Text, 0), "");  // default in the other rows

    // CopyInstance appends to the source's own table, on the next row, and copies the Guid as
    // well.
    const Row copy = manager->CopyInstance(lamp);
    EXPECT_EQ(copy.GetCategory(), "Decoration");
    EXPECT_EQ(copy.GetRow(), lamp.GetRow() + 1);
    EXPECT_EQ(copy.GetValueTable()->GetString(Attr::Text, copy.GetRow()), "bright");
    EXPECT_EQ(copy.GetValueTable()->GetGuid(Attr::Guid, copy.GetRow()), G(30));
    // Without a distinct Guid, ON CONFLICT REPLACE would keep one of the two Lamp rows on save,
    // and the final query would show a single row.
    copy.GetValueTable()->SetGuid(Attr::Guid, copy.GetRow(), G(31));  // as the factory does

    // With false the target keeps its columns, so Text, which Item lacks, is not copied.
    const Row kept = manager->CopyInstanceToCategory(lamp, "Item", false);
    EXPECT_EQ(kept.GetCategory(), "Item");
    EXPECT_FALSE(Instances("Item")->HasColumn(Attr::Text));
    // With true Odd gains a Text column that holds the copied value.
    const Row widened = manager->CopyInstanceToCategory(lamp, "Odd", true);
    EXPECT_EQ(Instances("Odd")->GetString(Attr::Text, widened.GetRow()), "bright");

    // Unknown categories and categories without loaded rows give the empty record.
    EXPECT_FALSE(manager->CreateInstanceFromAttrs("Nope", attrs).IsValid());
    EXPECT_FALSE(manager->CreateInstanceFromAttrs("Abstract", attrs).IsValid());
    // Ghost has no loaded instance table, so nothing is copied.
    EXPECT_FALSE(manager->CopyInstanceToCategory(lamp, "Ghost", true).IsValid());

    // Saved: the new Text column is created and the rows inserted.
    ASSERT_TRUE(manager->SaveInstances());
    // The lamp and its copy are the only Decoration rows with a non-empty Text.
    EXPECT_EQ(Inspect("SELECT Name, Text FROM _Instance_Decoration WHERE Text IS NOT NULL AND Text != '';"),
              "Lamp|bright\nLamp|bright");
}

TEST_F(CategoryManagerTest, AMissingTemplateIsFatal) {
    Load("hall");
    // EXPECT_DEATH runs the call in a child and matches its error output: a missing template ends
    // the process rather than returning an empty record. The second message shows that the lookup
    // is made in the template category (Decoration), not in the target category.
    EXPECT_DEATH(manager->CreateInstance("Item", "sword"), "template id 'sword' not found in category 'Item'");
    EXPECT_DEATH(manager->CreateInstance("Decoration", "key", "Item"),
                 "template id 'key' not found in category 'Decoration'");
}

TEST_F(CategoryManagerTest, MemorySearchesUseTheIndexAndSkipDeletedRows) {
    Load("hall");
    // An attribute that no instance table has: nothing, without a query.
    EXPECT_TRUE(manager->FindInstancesByAttr(Attribute(Attr::Text, "x"), false, false).IsEmpty());
    // The first flag keeps the search in memory. The Item key and the hall decoration named Key
    // both match, in category order.
    EXPECT_EQ(Names(manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), true, false)), "Item:Key,Decoration:Key");
    // The second flag stops at the first match, and Item comes first.
    EXPECT_EQ(Names(manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), true, true)), "Item:Key");

    Array<Attribute> both;
    both.Append(Attribute(Attr::Name, "Key"));
    both.Append(Attribute(Attr::Id, "vase"));
    // Only the hall decoration has both Name 'Key' and Id 'vase'.
    EXPECT_EQ(Names(manager->FindInstancesByAttrs(both, true, false)), "Decoration:Key");
    both.Append(Attribute(Attr::TestIntAttr, 1));  // no table has all three
    // No row, in memory or in the file, matches all three values together.
    EXPECT_TRUE(manager->FindInstancesByAttrs(both, false, false).IsEmpty());

    const Array<Row> keys = manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), true, true);
    manager->DeleteInstance(keys[0]);
    // The same row is deleted twice: both calls count as pending deletions, but the table marks
    // the row deleted only once.
    manager->DeleteInstance(keys[0]);
    EXPECT_EQ(manager->GetNumPendingDeletions(), 2);
    EXPECT_EQ(Instances("Item")->GetDeletedRowIndices().Size(), 1);
    // A deleted row is skipped by memory searches.
    EXPECT_EQ(Names(manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), true, false)), "Decoration:Key");
    // Saving removes the hall key (Guid 1) from the file and empties the pending list.
    ASSERT_TRUE(manager->SaveInstances());
    EXPECT_EQ(manager->GetNumPendingDeletions(), 0);
    EXPECT_EQ(Inspect("SELECT count(*) FROM _Instance_Item WHERE Guid = " + Hex(1) + ";"), "0");
}

TEST_F(CategoryManagerTest, DatabaseSearchesFetchOtherLevelsRowsOnce) {
    Load("hall");
    // The hall key is loaded; the cellar key comes from the file and stays loaded.
    Array<Row> keys = manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), false, false);
    // Loaded rows come first, in category order; then the cellar key, fetched from the file, is
    // appended. The cellar decoration is named Vase, so it does not match.
    EXPECT_EQ(Names(keys), "Item:Key,Decoration:Key,Item:Key");
    ASSERT_EQ(keys.Size(), 3);
    // Guid 3 is the cellar key.
    EXPECT_EQ(keys[2].GetValueTable()->GetGuid(Attr::Guid, keys[2].GetRow()), G(3));
    // The fetched row joins Item's table: 2 + 1 = 3.
    EXPECT_EQ(Instances("Item")->GetNumRows(), 3);
    // Asked again, every row is loaded already: nothing new is fetched.
    keys = manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), false, false);
    EXPECT_EQ(keys.Size(), 3);
    EXPECT_EQ(Instances("Item")->GetNumRows(), 3);

    // A value the loaded rows do not hold: the first database row only is returned.
    const Array<Row> vases = manager->FindInstancesByAttr(Attribute(Attr::Name, "Vase"), false, true);
    ASSERT_EQ(vases.Size(), 1);
    EXPECT_EQ(vases[0].GetValueTable()->GetGuid(Attr::Guid, vases[0].GetRow()), G(11));

    Array<Attribute> coinInCellar;
    coinInCellar.Append(Attribute(Attr::Name, "Coin"));
    // The Level_ attribute limits the file query to the cellar, which leaves out the hall coin
    // (Guid 2) and keeps Guid 4.
    coinInCellar.Append(Attribute(Attr::Level_, "cellar"));
    const Array<Row> coins = manager->FindInstancesByAttrs(coinInCellar, false, false);
    ASSERT_EQ(coins.Size(), 1);
    EXPECT_EQ(coins[0].GetValueTable()->GetGuid(Attr::Guid, coins[0].GetRow()), G(4));
}

TEST_F(CategoryManagerTest, ALoadedRowChangedOrDeletedInMemoryIsNotFetchedAgainFromTheFile) {
    Load("hall");
    const RefPtr<Db::ValueTable>& items = Instances("Item");
    // The hall coin is renamed and the hall key deleted, neither saved yet; the file still
    // holds their old values.
    items->SetString(Attr::Name, 1, "Gold");
    const Array<Row> keys = manager->FindInstancesByAttr(Attribute(Attr::Name, "Key"), true, true);
    manager->DeleteInstance(keys[0]);

    // The file still names the hall coin 'Coin', but because it is loaded it is not fetched again
    // with its old name; only the cellar coin is returned.
    const Array<Row> coins = manager->FindInstancesByAttr(Attribute(Attr::Name, "Coin"), false, false);
    ASSERT_EQ(coins.Size(), 1);  // the cellar coin only
    EXPECT_EQ(coins[0].GetValueTable()->GetGuid(Attr::Guid, coins[0].GetRow()), G(4));
    // The file still holds the hall key (Guid 1), which was deleted in memory; only the cellar key
    // (Guid 3) comes back.
    const Array<Row> itemKeys = manager->FindInstancesByAttr(Attribute(Attr::Id, "key"), false, false);
    ASSERT_EQ(itemKeys.Size(), 1);
    EXPECT_EQ(itemKeys[0].GetValueTable()->GetGuid(Attr::Guid, itemKeys[0].GetRow()), G(3));
    // No Guid appears twice in the loaded table.
    for (int32_t row = 0; row < items->GetNumRows(); row++) {
        for (int32_t other = row + 1; other < items->GetNumRows(); other++) {
            EXPECT_NE(items->GetGuid(Attr::Guid, row), items->GetGuid(Attr::Guid, other));
        }
    }
}

TEST_F(CategoryManagerTest, DatabaseSearchesLeaveOutThousandsOfLoadedRows) {
    // 5,000 loaded rows share the value with three rows of another level.
    Inspect("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO _Instance_Item SELECT randomblob(16), 'many', 'Many', 'hall', '', i FROM n;"
            "INSERT INTO _Instance_Item VALUES (" + Hex(30) + ", 'many', 'Many', 'cellar', '', 0), (" + Hex(31) +
            ", 'many', 'Many', 'cellar', '', 0), (" + Hex(32) + ", 'many', 'Many', 'cellar', '', 0);");
    Load("hall");
    // 2 hall items plus 5,000 = 5,002.
    ASSERT_EQ(Instances("Item")->GetNumRows(), 5002);
    Array<Row> many = manager->FindInstancesByAttr(Attribute(Attr::Name, "Many"), false, false);
    // The 5,000 loaded rows plus the 3 cellar rows.
    EXPECT_EQ(many.Size(), 5003);
    EXPECT_EQ(Instances("Item")->GetNumRows(), 5005);
    // The last returned row is the last cellar row, Guid 32.
    EXPECT_EQ(many.Back().GetValueTable()->GetGuid(Attr::Guid, many.Back().GetRow()), G(32));
    // The fetched rows are loaded rows, not new ones to insert.
    EXPECT_TRUE(Instances("Item")->GetNewRowIndices().IsEmpty());
    // A second search fetches nothing more.
    many = manager->FindInstancesByAttr(Attribute(Attr::Name, "Many"), false, false);
    EXPECT_EQ(many.Size(), 5003);
    EXPECT_EQ(Instances("Item")->GetNumRows(), 5005);
}

TEST_F(CategoryManagerTest, SaveWritesNewChangedAndDeletedRowsAndCanBeRepeated) {
    Load("hall");
    Array<Attribute> attrs;
    attrs.Append(Attribute(Attr::Guid, G(40)));
    attrs.Append(Attribute(Attr::Name, "Ring"));
    attrs.Append(Attribute(Attr::Level_, "hall"));
    // Guid 40 is 0x28 in the file; TestIntAttr is not given and is saved as 0.
    manager->CreateInstanceFromAttrs("Item", attrs);
    // Row 1 is the hall coin.
    Instances("Item")->SetInt(Attr::TestIntAttr, 1, 99);
    // The record is built directly from category, table and row index; row 0 of Decoration is the
    // hall vase.
    manager->DeleteInstance(Row("Decoration", Instances("Decoration"), 0));
    ASSERT_TRUE(manager->SaveInstances());
    // Change flags stay set: a second save writes the same state again.
    ASSERT_TRUE(manager->SaveInstances());
    // Rows are ordered by the Guid blob: the hall key is gone from neither table, the coin carries
    // 99 and the new ring comes last.
    EXPECT_EQ(Inspect("SELECT hex(Guid), Name, _Level, TestIntAttr FROM _Instance_Item ORDER BY Guid;"),
              "00000000000000000000000000000001|Key|hall|1\n"
              "00000000000000000000000000000002|Coin|hall|99\n"
              "00000000000000000000000000000003|Key|cellar|3\n"
              "00000000000000000000000000000004|Coin|cellar|4\n"
              "00000000000000000000000000000028|Ring|hall|0");
    // Only the cellar decoration is left.
    EXPECT_EQ(Inspect("SELECT Name FROM _Instance_Decoration;"), "Vase");
}

TEST_F(CategoryManagerTest, EntitiesAreBoundAsRowUserData) {
    Load("hall");
    const Row row("Item", Instances("Item"), 1);
    // No entity is bound before BindEntity.
    EXPECT_FALSE(manager->GetEntity(row).IsValid());
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    manager->BindEntity(row, entity.Get());
    EXPECT_EQ(manager->GetEntity(row).Get(), entity.Get());
    manager->DeleteInstance(row);  // deletion unbinds
    EXPECT_FALSE(manager->GetEntity(row).IsValid());
}

TEST_F(CategoryManagerTest, LevelOperationsCopyRenameAndDeleteALevel) {
    // Nothing is loaded here; the level operations work on the file.
    manager->OnActivate();
    EXPECT_TRUE(manager->LevelExists("hall"));
    EXPECT_FALSE(manager->LevelExists("attic"));
    // One dataset for each category that has an instance table (Item, Decoration, Odd); Item comes
    // first with its two hall rows.
    const Array<RefPtr<Db::Dataset>> hall = manager->QueryLevelInstances("hall");
    ASSERT_EQ(hall.Size(), 3);
    EXPECT_EQ(hall[0]->GetValueTable()->GetNumRows(), 2);

    manager->CopyLevel("hall", "attic");
    EXPECT_TRUE(manager->LevelExists("attic"));
    // The copied rows get Guids that none of the hall rows has, two of them and both distinct.
    EXPECT_EQ(Inspect("SELECT count(*), count(DISTINCT Guid) FROM _Instance_Item WHERE _Level = 'attic' AND "
                            "Guid NOT IN (SELECT Guid FROM _Instance_Item WHERE _Level = 'hall');"),
              "2|2");
    // The level record is copied with its _Layers.
    EXPECT_EQ(Inspect("SELECT _Layers FROM _Instance_Levels WHERE Id = 'attic';"), "base");

    // Renaming moves both the rows and the level record.
    manager->RenameLevel("attic", "loft");
    EXPECT_FALSE(manager->LevelExists("attic"));
    EXPECT_TRUE(manager->LevelExists("loft"));
    EXPECT_EQ(Inspect("SELECT count(*) FROM _Instance_Item WHERE _Level = 'loft';"), "2");
    EXPECT_EQ(Inspect("SELECT _Layers FROM _Instance_Levels WHERE Id = 'loft';"), "base");
    // Renaming a level to its own name keeps it.
    manager->RenameLevel("loft", "loft");
    EXPECT_TRUE(manager->LevelExists("loft"));

    manager->DeleteLevel("loft");
    EXPECT_FALSE(manager->LevelExists("loft"));
    EXPECT_EQ(Inspect("SELECT count(*) FROM _Instance_Item WHERE _Level = 'loft';"), "0");
    // Only the four original items remain.
    EXPECT_EQ(Inspect("SELECT count(*) FROM _Instance_Item;"), "4");
    // The levels table is back to its two rows.
    EXPECT_EQ(Inspect("SELECT Id FROM _Instance_Levels ORDER BY Id;"), "cellar\nhall");
}

// --- Saves that fail or are killed half-way ---------------------------------------------------

class CategoryManagerSaveTest : public CategoryManagerTest {
protected:
    /// Many rows, so that a save writes many pages.
    void SetUp() override {
        // The server is closed so that the tool can write the file; 400 rows with 200-character
        // names, in one transaction, make hall hold Rows + 2 = 402 items.
        CategoryManagerTest::SetUp();
        dbServer->CloseDatabases();
        std::string sql = "BEGIN;";
        for (int i = 100; i < 100 + Rows; i++) {
            sql += "INSERT INTO _Instance_Item VALUES (" + Hex(i) + ", 'bulk', 'Bulk" + std::string(200, 'x') +
                   "', 'hall', '', 0);";
        }
        sql += "COMMIT;";
        ASSERT_EQ(Sqlite(world, sql), "");
        OpenDatabases();
    }
    /// Every hall item gets the generation; one row is deleted, one added.
    void ChangeAll(int32_t generation) {
        // Deleted rows are skipped; every other loaded row gets the generation.
        const RefPtr<Db::ValueTable>& items = Instances("Item");
        for (int32_t row = 0; row < items->GetNumRows(); row++) {
            if (!items->IsRowDeleted(row)) items->SetInt(Attr::TestIntAttr, row, generation);
        }
    }
    /// "rows|min|max" of the hall items in the file.
    std::string HallState() const {
        // Read through the sqlite3 tool, so the result is what the file holds, not what the server
        // has in memory.
        return Sqlite(world, "SELECT count(*), min(TestIntAttr), max(TestIntAttr) FROM _Instance_Item WHERE "
                             "_Level = 'hall';");
    }

    static constexpr int Rows = 400;
};

TEST_F(CategoryManagerSaveTest, AWriteFailingAnywhereLeavesThePreviousSave) {
    const std::string before = HallState();
    // 402 rows; min 0 from the bulk rows and max 2 from the hall coin.
    ASSERT_EQ(before, std::to_string(Rows + 2) + "|0|2");
    const std::string probe = temp.File("probe.db4");
    // How many writes one save takes, on a copy.
    dbServer->CloseDatabases();
    std::filesystem::copy_file(world, probe);
    ASSERT_TRUE(dbServer->OpenStaticDatabase(staticFile.c_str()));
    ASSERT_TRUE(dbServer->OpenGameDatabase(probe.c_str()));
    Load("hall");
    ChangeAll(5);
    manager->DeleteInstance(Row("Item", Instances("Item"), 0));
    // The VFS write counter is read around one save.
    const int64_t start = Db::Sqlite3Vfs::GetWriteCount();
    ASSERT_TRUE(manager->SaveInstances());
    const int32_t writes = static_cast<int32_t>(Db::Sqlite3Vfs::GetWriteCount() - start);
    // More than two writes are needed for failing them one by one to reach different points of the
    // save.
    ASSERT_GT(writes, 2);
    manager->OnDeactivate();
    dbServer->CloseDatabases();
    // After one deletion and generation 5: 401 rows, all 5.
    const std::string after = std::to_string(Rows + 1) + "|5|5";

    int32_t refused = 0;
    // One child for each write number; n = writes + 1 lies beyond the last write, so that save
    // must succeed.
    for (int32_t n = 1; n <= writes + 1; n++) {
        // The child returns a wait status (or -1); its manager state does not reach the parent.
        const int status = TestSupport::RunInChild([&] {
            OpenDatabases();
            Load("hall");
            ChangeAll(5);
            manager->DeleteInstance(Row("Item", Instances("Item"), 0));
            Db::Sqlite3Vfs::FailNthWrite(n);
            const bool saved = manager->SaveInstances();
            Db::Sqlite3Vfs::ClearFaults();
            // Exit code 3 marks a refused save.
            return saved ? 0 : 3;
        });
        ASSERT_NE(status, -1);
        const bool saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The file holds either the whole old state or the whole new one.
        ASSERT_EQ(HallState(), saved ? after : before) << "write " << n << " of " << writes << " failed";
        EXPECT_EQ(Sqlite(world, "PRAGMA integrity_check;"), "ok");
        if (!saved) {
            refused++;
        } else {
            EXPECT_GT(n, writes) << "the save succeeded although write " << n << " failed";
        }
    }
    // Every write number from 1 to writes refused the save.
    EXPECT_EQ(refused, writes);
}

TEST_F(CategoryManagerSaveTest, ARefusedSaveKeepsItsDeletionsForTheNextSave) {
    Load("hall");
    manager->DeleteInstance(Row("Item", Instances("Item"), 0));
    ChangeAll(6);
    // The commit's first sync fails: the database rolls the save back.
    Db::Sqlite3Vfs::FailNthSync(1);
    EXPECT_FALSE(manager->SaveInstances());
    Db::Sqlite3Vfs::ClearFaults();
    // After the refusal the deletion is still pending and the table still marks the row.
    EXPECT_EQ(manager->GetNumPendingDeletions(), 1);
    EXPECT_EQ(Instances("Item")->GetDeletedRowIndices().Size(), 1);
    ASSERT_TRUE(manager->SaveInstances());
    manager->OnDeactivate();
    dbServer->CloseDatabases();
    // The retried save deletes the row and writes generation 6: 401 rows, all 6.
    EXPECT_EQ(HallState(), std::to_string(Rows + 1) + "|6|6");
}

TEST_F(CategoryManagerSaveTest, ARefusedSaveThatAddedAColumnIsMadeGoodByTheNext) {
    Load("hall");
    manager->BeginAddCategoryAttrs("Item");
    manager->AddAttr(Attr::Q2DVisible);
    manager->EndAddCategoryAttrs();
    const RefPtr<Db::ValueTable>& items = Instances("Item");
    for (int32_t row = 0; row < items->GetNumRows(); row++) items->SetBool(Attr::Q2DVisible, row, true);
    ChangeAll(8);
    // The commit fails after ALTER TABLE added the column; the rollback takes it away.
    Db::Sqlite3Vfs::FailNthSync(1);
    EXPECT_FALSE(manager->SaveInstances());
    Db::Sqlite3Vfs::ClearFaults();
    // The next save has to add the column again, because the rollback removed it.
    ASSERT_TRUE(manager->SaveInstances());
    manager->OnDeactivate();
    dbServer->CloseDatabases();
    // Nothing was deleted: 402 rows, all 8, and all of them visible.
    EXPECT_EQ(HallState(), std::to_string(Rows + 2) + "|8|8");
    EXPECT_EQ(Sqlite(world, "SELECT count(*) FROM _Instance_Item WHERE Q2DVisible = 1;"), std::to_string(Rows + 2));
}

TEST_F(CategoryManagerSaveTest, ARefusedSaveIsNotWrittenIntoAnotherWorld) {
    dbServer->CloseDatabases();
    const std::string other = temp.File("other.db4");
    // The copy is made before any change, so it holds the same Guids.
    std::filesystem::copy_file(world, other);
    OpenDatabases();
    Load("hall");
    manager->DeleteInstance(Row("Item", Instances("Item"), 0));
    ChangeAll(9);
    Db::Sqlite3Vfs::FailNthSync(1);
    EXPECT_FALSE(manager->SaveInstances());
    Db::Sqlite3Vfs::ClearFaults();
    // Another world, made from the same rows (the same Guids), is opened.
    ASSERT_TRUE(dbServer->OpenGameDatabase(other.c_str()));
    // The refusal also drops the pending deletions.
    EXPECT_FALSE(manager->SaveInstances());  // the loaded rows are the first world's
    EXPECT_EQ(manager->GetNumPendingDeletions(), 0);
    // Reloading from the other world replaces the changed rows, so the next save writes only their
    // unchanged values.
    manager->LoadLevelInstances("hall");
    EXPECT_TRUE(manager->SaveInstances());
    manager->OnDeactivate();
    dbServer->CloseDatabases();
    // The first file keeps its state because its save was refused; the other keeps its state
    // because only freshly loaded values were written to it.
    const std::string untouched = std::to_string(Rows + 2) + "|0|2";
    EXPECT_EQ(Sqlite(other, "SELECT count(*), min(TestIntAttr), max(TestIntAttr) FROM _Instance_Item WHERE "
                            "_Level = 'hall';"),
              untouched);
    EXPECT_EQ(HallState(), untouched);
}

TEST_F(CategoryManagerSaveTest, AKilledSaveLeavesOneWholeGeneration) {
    Load("hall");
    // Generation 1 is saved first, so the file starts with one value in every row.
    ChangeAll(1);
    ASSERT_TRUE(manager->SaveInstances());
    manager->OnDeactivate();
    dbServer->CloseDatabases();
    for (int round = 0; round < 4; round++) {
        // The child saves rising generations in a loop until it is killed after 40, 90, 140 and
        // then 190 ms.
        const int status = TestSupport::KillChildAfter(std::chrono::milliseconds(40 + 50 * round), [&] {
            OpenDatabases();
            Load("hall");
            for (int32_t generation = 10;; generation++) {
                ChangeAll(generation);
                manager->SaveInstances();
            }
        });
        ASSERT_NE(status, -1);
        // The child must end by a signal, not by exiting.
        ASSERT_TRUE(WIFSIGNALED(status));
        // Reopened through the engine, which plays back the hot journal.
        OpenDatabases();
        Load("hall");
        const RefPtr<Db::ValueTable>& items = Instances("Item");
        // All 402 hall items are present.
        ASSERT_EQ(items->GetNumRows(), Rows + 2);
        const int32_t generation = items->GetInt(Attr::TestIntAttr, 0);
        // Every row carries the same generation as row 0, so exactly one whole save is in the
        // file.
        for (int32_t row = 1; row < items->GetNumRows(); row++) {
            ASSERT_EQ(items->GetInt(Attr::TestIntAttr, row), generation) << "round " << round << " row " << row;
        }
        manager->OnDeactivate();
        dbServer->CloseDatabases();
        EXPECT_EQ(Sqlite(world, "PRAGMA integrity_check;"), "ok");
    }
    // Reopened so that the fixture ends as it does after SetUp.
    OpenDatabases();
}

}  // namespace
