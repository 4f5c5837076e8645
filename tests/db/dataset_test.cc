#include "db/sqlite3dataset.h"

#include "db/attr/attributes.h"
#include "db/dbfactory.h"
#include "db/filterset.h"
#include "db/table.h"
#include "db/sqlite3vfs.h"
#include "db/valuetable.h"
#include "tests/db/dbfixture.h"
#include "tests/support/files.h"

namespace {

using Attr::Attribute;

class DatasetTest : public DbTest::DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        file_ = File("d.db4");
        DbTest::Sqlite(file_,
                       "CREATE TABLE Items (Id TEXT PRIMARY KEY ON CONFLICT REPLACE, Name TEXT, Value INTEGER);"
                       "INSERT INTO Items VALUES ('a', 'first', 1);"
                       "INSERT INTO Items VALUES ('b', 'second', 2);"
                       "INSERT INTO Items VALUES ('c', 'third', 3);");
        db_ = Open(file_);
        ASSERT_TRUE(db_->HasTable("Items"));
        table_ = db_->GetTableByName("Items");
    }
    void TearDown() override {
        table_ = nullptr;
        if (db_.IsValid() && db_->IsOpen()) db_->Close();
        db_ = nullptr;
        DbFixture::TearDown();
    }
    static String Ids(const RefPtr<Db::ValueTable>& rows) {
        String ids;
        for (int32_t row = 0; row < rows->GetNumRows(); row++) ids.Append(rows->GetString(Attr::Id, row));
        return ids;
    }

    std::string file_;
    RefPtr<Db::Database> db_;
    RefPtr<Db::Table> table_;
};

TEST_F(DatasetTest, WithoutColumnsSelectsEveryColumnOfTheTable) {
    RefPtr<Db::Dataset> dataset = table_->CreateDataset();
    EXPECT_TRUE(dataset->IsA(Db::Sqlite3Dataset::RTTI));
    dataset->PerformQuery(false);
    const RefPtr<Db::ValueTable>& rows = dataset->GetValueTable();
    ASSERT_EQ(rows->GetNumColumns(), 3);
    EXPECT_EQ(rows->GetColumnId(0), Attr::AttrId(Attr::Id));
    EXPECT_EQ(Ids(rows), "abc");
    EXPECT_TRUE(rows->GetNewRowIndices().IsEmpty()) << "rows read are not new rows";
    EXPECT_FALSE(dataset->IsBound());
}

TEST_F(DatasetTest, QueriesReplaceOrAppendRowsAndFollowTheFilter) {
    RefPtr<Db::Dataset> dataset = table_->CreateDataset();
    dataset->AddAllTableColumns();
    Db::FilterSet* filter = dataset->GetFilterSet().Get();
    filter->AddEqualCheck(Attribute(Attr::Name, "second"));
    dataset->PerformQuery(false);
    EXPECT_EQ(Ids(dataset->GetValueTable()), "b");
    filter->Clear();
    filter->AddGreaterCheck(Attribute(Attr::Value, 2));
    dataset->PerformQuery(false);
    EXPECT_EQ(Ids(dataset->GetValueTable()), "c");
    filter->Clear();
    filter->AddLessCheck(Attribute(Attr::Value, 2));
    dataset->PerformQuery(true);
    EXPECT_EQ(Ids(dataset->GetValueTable()), "ca");
    filter->Clear();
    filter->AddEqualCheck(Attribute(Attr::Name, "nobody"));
    dataset->PerformQuery(false);
    EXPECT_EQ(dataset->GetValueTable()->GetNumRows(), 0);
    EXPECT_EQ(dataset->GetValueTable()->GetNumColumns(), 3);
}

// A query writes nothing: a column added to the dataset is read as its default until a
// commit (in a save) adds it to the file.
TEST_F(DatasetTest, AddedColumnReachesTheSqlTableAtTheCommitNotAtAQuery) {
    const std::string before = TestSupport::ReadBytes(file_);
    const int64_t writes = Db::Sqlite3Vfs::GetWriteCount();
    RefPtr<Db::Dataset> dataset = table_->CreateDataset();
    dataset->AddAllTableColumns();
    dataset->AddColumn(Attr::Text);
    dataset->PerformQuery(false);
    EXPECT_EQ(Db::Sqlite3Vfs::GetWriteCount(), writes);
    EXPECT_TRUE(TestSupport::ReadBytes(file_) == before) << "the query changed the file";
    ASSERT_TRUE(table_->HasColumn(Attr::Text));
    EXPECT_EQ(table_->GetColumn(table_->GetColumnIndex(Attr::Text)).GetKind(), Db::Column::Default);
    EXPECT_FALSE(table_->GetColumn(table_->GetColumnIndex(Attr::Text)).IsCommitted());
    const RefPtr<Db::ValueTable>& rows = dataset->GetValueTable();
    ASSERT_EQ(rows->GetNumRows(), 3);
    EXPECT_EQ(String(rows->GetString(Attr::Text, 0)), String(""));
    EXPECT_EQ(String(rows->GetString(Attr::Name, 0)), String("first"));
    {
        // Only the rows when the file holds none of the columns asked for.
        RefPtr<Db::Dataset> onlyNew = table_->CreateDataset();
        onlyNew->AddColumn(Attr::Text);
        onlyNew->PerformQuery(false);
        EXPECT_EQ(onlyNew->GetValueTable()->GetNumRows(), 3);
    }
    rows->SetString(Attr::Text, 1, "changed");
    rows->DeleteRow(2);
    const int32_t added = rows->AddRow();
    rows->SetString(Attr::Id, added, "d");
    EXPECT_TRUE(dataset->CommitChanges(true));
    EXPECT_FALSE(rows->HasChanges());
    EXPECT_TRUE(table_->GetColumn(table_->GetColumnIndex(Attr::Text)).IsCommitted());
    dataset = nullptr;
    db_->Close();
    EXPECT_EQ(DbTest::Sqlite(file_, "SELECT Id, Name, Text FROM Items ORDER BY Id;"),
              "a|first|\nb|second|changed\nd||");
}

// A save refused at its sync whose rollback could not read the file: the table object still
// takes the column that the rollback undid for one the file holds. The query reads the file's
// tables again before it runs, so it does not ask for that column.
TEST_F(DatasetTest, AQueryBringsTheTableObjectsInStepBeforeItRuns) {
    RefPtr<Db::Dataset> save = table_->CreateDataset();
    save->AddAllTableColumns();
    save->AddColumn(Attr::Text);
    Db::Sqlite3Vfs::FailNthSync(1, true);
    EXPECT_FALSE(save->CommitChanges(true));
    Db::Sqlite3Vfs::ClearFaults();
    ASSERT_TRUE(table_->GetColumn(table_->GetColumnIndex(Attr::Text)).IsCommitted()) << "the rollback read the file";

    RefPtr<Db::Dataset> dataset = table_->CreateDataset();
    dataset->AddAllTableColumns();
    dataset->PerformQuery(false);
    const RefPtr<Db::ValueTable>& rows = dataset->GetValueTable();
    ASSERT_EQ(rows->GetNumRows(), 3);
    EXPECT_EQ(String(rows->GetString(Attr::Text, 2)), String(""));
    EXPECT_EQ(String(rows->GetString(Attr::Name, 2)), String("third"));
    EXPECT_FALSE(table_->GetColumn(table_->GetColumnIndex(Attr::Text)).IsCommitted());
    EXPECT_EQ(db_->GetReadFailure(), Db::Database::FileFailure::NoFailure);
}

TEST_F(DatasetTest, CommitDeletedRowsDeletesOnlyThose) {
    RefPtr<Db::Dataset> dataset = table_->CreateDataset();
    dataset->AddAllTableColumns();
    dataset->PerformQuery(false);
    const RefPtr<Db::ValueTable>& rows = dataset->GetValueTable();
    rows->SetInt(Attr::Value, 0, 100);
    rows->DeleteRow(1);
    dataset->CommitDeletedRows();
    EXPECT_TRUE(rows->GetDeletedRowIndices().IsEmpty());
    EXPECT_TRUE(rows->IsRowDeleted(1));
    dataset = nullptr;
    db_->Close();
    EXPECT_EQ(DbTest::Sqlite(file_, "SELECT Id, Value FROM Items ORDER BY Id;"), "a|1\nc|3");
}

TEST_F(DatasetTest, NameOfAMissingColumnIsNoTextValue) {
    // A quoted name that is no column must not be taken as a string literal: the filter
    // would compare that text. A column the file lacks is not asked for: every row reads
    // its default, never the name.
    RefPtr<Db::Dataset> filtered = table_->CreateDataset();
    filtered->AddAllTableColumns();
    filtered->GetFilterSet()->AddEqualCheck(Attribute(Attr::Text, "Text"));
    EXPECT_DEATH(filtered->PerformQuery(false), "Sqlite3Dataset::PerformQuery: error compiling SQL statement");
    RefPtr<Db::Dataset> selected = table_->CreateDataset();
    selected->GetValueTable()->AddColumn(Attr::Text, false);
    selected->PerformQuery(false);
    ASSERT_EQ(selected->GetValueTable()->GetNumRows(), 3);
    EXPECT_EQ(String(selected->GetValueTable()->GetString(Attr::Text, 0)), String(""));
}

TEST_F(DatasetTest, BaseOperationsAreFatal) {
    RefPtr<Db::Dataset> dataset = Db::Dataset::Create();
    EXPECT_DEATH(dataset->PerformQuery(false), "Db::Dataset::PerformQuery\\(\\) called!");
    EXPECT_DEATH(dataset->CommitChanges(true), "Db::Dataset::CommitChanges\\(\\) called!");
    EXPECT_DEATH(dataset->CommitDeletedRows(), "Db::Dataset::CommitDeletedRows\\(\\) called!");
}

}  // namespace
