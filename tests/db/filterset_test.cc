/*
 * Checks how a filter set turns a sequence of check, connective and block calls into the text of
 * an SQL WHERE clause, and how it binds the checked values. Each case builds a filter through a
 * captureless function, renders it with AsSqlWhere and compares the exact text, where each check
 * is a quoted column, an operator and a `?` placeholder. The base FilterSet dies when asked to
 * render or bind, so working filters come from Sqlite3FilterSet or the factory. The query test
 * compiles the rendered text into a SELECT over a small table, binds the values and compares the
 * ids returned.
 */
#include "db/sqlite3filterset.h"

#include "db/attr/attributes.h"
#include "db/command.h"
#include "db/dbfactory.h"
#include "db/valuetable.h"
#include "tests/db/dbfixture.h"

namespace {

using Attr::Attribute;

// Each case pairs a name, a builder and the exact expected text; the spaces around NOT and the
// block brackets are part of the comparison.
TEST(FilterSetTest, RendersTokensInOrderOfAddition) {
    struct Case {
        const char* what;
        void (*build)(Db::FilterSet&);
        const char* sql;
    };
    const Case cases[] = {
        {"empty", [](Db::FilterSet&) {}, ""},
        {"two equalities",
         [](Db::FilterSet& f) {
             f.AddEqualCheck(Attribute(Attr::Name, "a"));
             f.AddAnd();
             f.AddEqualCheck(Attribute(Attr::Value, 1));
         },
         "\"Name\"==? AND \"Value\"==?"},
        {"exclusion",
         [](Db::FilterSet& f) {
             f.AddEqualCheck(Attribute(Attr::Name, "a"));
             f.AddAnd();
             f.AddNot();
             f.BeginBlock();
             f.AddEqualCheck(Attribute(Attr::Id, "x"));
             f.AddOr();
             f.AddEqualCheck(Attribute(Attr::Id, "y"));
             f.EndBlock();
         },
         "\"Name\"==? AND  NOT  ( \"Id\"==? OR \"Id\"==? ) "},
        {"ranges",
         [](Db::FilterSet& f) {
             f.AddGreaterCheck(Attribute(Attr::Value, 1));
             f.AddAnd();
             f.AddLessEqualCheck(Attribute(Attr::Value, 5));
             f.AddOr();
             f.AddGreaterEqualCheck(Attribute(Attr::Time, 1.0f));
             f.AddAnd();
             f.AddLessCheck(Attribute(Attr::Time, 2.0f));
         },
         "\"Value\">? AND \"Value\"<=? OR \"Time\">=? AND \"Time\"<?"},
        {"unclosed block and unpaired end",
         [](Db::FilterSet& f) {
             f.EndBlock();  // nothing to close: ignored
             // A block left open is closed when rendered: the expected text ends with the closing
             // bracket although EndBlock is never called.
             f.BeginBlock();
             f.AddEqualCheck(Attribute(Attr::Id, "x"));
         },
         " ( \"Id\"==? ) "},
        {"clear inside a block returns to the top",
         [](Db::FilterSet& f) {
             f.BeginBlock();
             f.AddEqualCheck(Attribute(Attr::Id, "x"));
             // Clear drops the tokens and the open block together, so the next check lands at the
             // top level, with no brackets.
             f.Clear();
             f.AddEqualCheck(Attribute(Attr::Id, "y"));
         },
         "\"Id\"==?"},
    };
    for (const Case& c : cases) {
        RefPtr<Db::Sqlite3FilterSet> filter = Db::Sqlite3FilterSet::Create();
        // A freshly created filter reports no change before any token is added.
        EXPECT_FALSE(filter->IsChanged());
        c.build(*filter);
        EXPECT_EQ(filter->AsSqlWhere(), c.sql) << c.what;
        // HasTokens must agree with the rendered text: only the empty case renders nothing.
        EXPECT_EQ(filter->HasTokens(), c.sql[0] != '\0') << c.what;
    }
}

TEST(FilterSetTest, BaseOperationsAreFatal) {
    RefPtr<Db::FilterSet> filter = Db::FilterSet::Create();
    // EXPECT_DEATH matches the message as a regular expression, hence the escaped brackets around
    // the method names.
    EXPECT_DEATH(filter->AsSqlWhere(), "Db::FilterSet::AsSqlWhere\\(\\) called!");
    EXPECT_DEATH(filter->BindValuesToCommand(nullptr, 0), "Db::FilterSet::BindValuesToCommand\\(\\) called!");
}

class FilterSetQueryTest : public DbTest::DbFixture {};

TEST_F(FilterSetQueryTest, BindsValuesInOrderByTheAttributesTypes) {
    const std::string file = File("f.db4");
    DbTest::Sqlite(file,
                   "CREATE TABLE Items (Id TEXT, Value INTEGER, Time REAL, Coward INTEGER, Guid BLOB);"
                   "INSERT INTO Items VALUES ('a', 1, 0.5, 1, x'00112233445566778899aabbccddeeff');"
                   "INSERT INTO Items VALUES ('b', 2, 1.5, 0, NULL);"
                   "INSERT INTO Items VALUES ('c', 3, 2.5, 1, NULL);"
                   "INSERT INTO Items VALUES ('d', 4, 3.5, 0, NULL);");
    RefPtr<Db::Database> db = Open(file);
    struct Case {
        void (*build)(Db::FilterSet&);
        const char* ids;
    };
    // Static so that the captureless builders can refer to it; it is set before the cases are
    // built.
    static Guid staticGuid;
    staticGuid = Guid::FromString("33221100-5544-7766-8899-aabbccddeeff");
    // The Guid case expects only row a, the one row whose Guid is set, so the bound Guid must
    // equal that blob byte for byte.
    const Case cases[] = {
        {[](Db::FilterSet& f) {  // the same attribute twice keeps both values, in order
             // Rows with Value 2 and 3 pass Value>1 AND Value<4, giving ids b and c.
             f.AddGreaterCheck(Attribute(Attr::Value, 1));
             f.AddAnd();
             f.AddLessCheck(Attribute(Attr::Value, 4));
         },
         "bc"},
        {[](Db::FilterSet& f) {
             // Coward==true keeps a and c; NOT (Id=='a' OR Time<=0.5) then drops a, which matches
             // both parts, leaving c.
             f.AddEqualCheck(Attribute(Attr::Coward, true));
             f.AddAnd();
             f.AddNot();
             f.BeginBlock();
             f.AddEqualCheck(Attribute(Attr::Id, "a"));
             f.AddOr();
             f.AddLessEqualCheck(Attribute(Attr::Time, 0.5f));
             f.EndBlock();
         },
         "c"},
        {[](Db::FilterSet& f) { f.AddEqualCheck(Attribute(Attr::Guid, staticGuid)); }, "a"},
    };
    for (const Case& c : cases) {
        RefPtr<Db::FilterSet> filter = Db::DbFactory::Instance()->CreateFilterSet();
        c.build(*filter);
        RefPtr<Db::ValueTable> result = Db::DbFactory::Instance()->CreateValueTable();
        RefPtr<Db::Command> command = Db::DbFactory::Instance()->CreateCommand();
        // ORDER BY Id makes the concatenated ids comparable as one string.
        const String sql = String("SELECT Id FROM Items WHERE ") + filter->AsSqlWhere() + " ORDER BY Id";
        ASSERT_TRUE(command->Compile(db, sql, result)) << command->GetLastError().AsCharPtr();
        // Values are bound after Compile and before Execute, one per placeholder in the order the
        // checks were added.
        filter->BindValuesToCommand(command, 0);
        ASSERT_TRUE(command->Execute());
        String ids;
        for (int32_t row = 0; row < result->GetNumRows(); row++) ids.Append(result->GetString(Attr::Id, row));
        EXPECT_EQ(ids, c.ids) << sql.AsCharPtr();
    }
    db->Close();
}

}  // namespace
