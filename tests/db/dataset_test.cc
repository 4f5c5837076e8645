#include "db/sqlite3dataset.h"

#include <string>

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
    /// A save refused at its sync that adds the column "Text" to "Items" and creates the
    /// table "Extra": the rollback undoes both but cannot read the file, so the table
    /// objects still hold them.
    void RefuseSaveAddingTextAndExtra(RefPtr<Db::Table>& extra) {
        extra = Db::DbFactory::Instance()->CreateTable();
        extra->SetName("Extra");
        extra->AddColumn(Db::Column(Attr::Id, Db::Column::Primary));
        RefPtr<Db::Dataset> save = table_->CreateDataset();
        save->AddAllTableColumns();
        save->AddColumn(Attr::Text);
        ASSERT_TRUE(db_->BeginTransaction());
        db_->AddTable(extra);
        ASSERT_TRUE(save->CommitChanges(true));
        Db::Sqlite3Vfs::FailNthSync(1, true);
        EXPECT_FALSE(db_->EndTransaction());
        Db::Sqlite3Vfs::ClearFaults();
        ASSERT_TRUE(extra->IsConnected()) << "the rollback read the file";
        db_->ClearWriteFailure();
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

// A query the file cannot answer after a rollback that could not read it is a refused read,
// never fatal: no rows, and the database notes why, as for any read the file refused. The
// save refused at its sync added a column to "Items" and created "Extra"; the rollback undid
// both, and the table objects still hold them.
TEST_F(DatasetTest, AQueryTheFileCannotAnswerAfterAnUnreadableRollbackIsARefusedRead) {
    struct Case {
        const char* name;
        const char* table;
        bool readRefused;  // the disk refuses the query's first read
        bool lookedUpFirst;  // a look-up of a table reads the file's tables before the query
        Db::Database::FileFailure failure;
        const char* reason;
    };
    const Case cases[] = {
        {"the file's tables cannot be read again", "Items", true, false, Db::Database::FileFailure::DiskError,
         "disk I/O error"},
        {"the table is gone from the file", "Extra", false, false, Db::Database::FileFailure::Damaged,
         "no such table: Extra"},
        {"the table left the file before the query", "Extra", false, true, Db::Database::FileFailure::Damaged,
         "no such table: Extra"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RefPtr<Db::Table> extra;
        ASSERT_NO_FATAL_FAILURE(RefuseSaveAddingTextAndExtra(extra));
        RefPtr<Db::Table> table = test.table == std::string("Extra") ? extra : table_;
        RefPtr<Db::Dataset> dataset = table->CreateDataset();
        dataset->AddAllTableColumns();
        dataset->GetValueTable()->AddRow();  // replaced by the rows read: none
        if (test.lookedUpFirst) {
            EXPECT_FALSE(db_->HasTable("Extra"));
        }
        for (int attempt = 1; attempt <= 2; attempt++) {
            const int64_t failures = db_->GetReadFailureCount();
            if (test.readRefused && attempt == 1) Db::Sqlite3Vfs::FailNthRead(1);
            dataset->PerformQuery(false);
            Db::Sqlite3Vfs::ClearFaults();
            if (test.readRefused && attempt == 2) {
                EXPECT_EQ(dataset->GetValueTable()->GetNumRows(), 3) << "the disk works again";
                continue;
            }
            EXPECT_EQ(dataset->GetValueTable()->GetNumRows(), 0);
            EXPECT_GT(db_->GetReadFailureCount(), failures);
            EXPECT_EQ(db_->GetReadFailure(), test.failure);
            EXPECT_EQ(std::string(db_->GetReadFailureText().AsCharPtr()), test.reason);
        }
        // The next case starts from the file as it is: the note of the refused read goes.
        dataset = nullptr;
        table_ = nullptr;
        db_->Close();
        db_ = Open(file_);
        table_ = db_->GetTableByName("Items");
    }
}

// Inside a save the query's refusal is the save's: the transaction is given up and nothing of
// it is committed; no read of the game is taken as refused.
TEST_F(DatasetTest, AQueryInASaveOnATableGoneFromTheFileGivesTheSaveUp) {
    RefPtr<Db::Table> extra;
    ASSERT_NO_FATAL_FAILURE(RefuseSaveAddingTextAndExtra(extra));
    RefPtr<Db::Dataset> dataset = extra->CreateDataset();
    ASSERT_TRUE(db_->BeginTransaction());  // reads the file's tables: "Extra" leaves them
    const std::string before = TestSupport::ReadBytes(file_);
    RefPtr<Db::Dataset> items = table_->CreateDataset();
    items->AddAllTableColumns();
    items->PerformQuery(false);
    items->GetValueTable()->SetString(Attr::Name, 0, "changed");
    ASSERT_TRUE(items->CommitChanges(true));
    dataset->PerformQuery(false);
    EXPECT_FALSE(db_->EndTransaction());
    EXPECT_EQ(db_->GetWriteFailure(), Db::Database::FileFailure::Damaged);
    EXPECT_EQ(db_->GetReadFailure(), Db::Database::FileFailure::NoFailure);
    EXPECT_TRUE(TestSupport::ReadBytes(file_) == before) << "the save reached the file";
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
