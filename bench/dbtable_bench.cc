// Reading a 10,000-row, 20-column table into a value table (dataset query) against a bare
// sqlite3_step loop reading the same rows on the same connection; committing 1,000 changed
// rows through a table against bare prepared updates of the same columns in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/dbfactory.h"
#include "db/sqlite3database.h"
#include "db/sqlite3factory.h"
#include "db/table.h"
#include "db/valuetable.h"
#include "io/ioserver.h"
#include "tests/support/tempdir.h"

namespace {

// With these two values the stride is 10000 / 1000 = 10, so both commit benchmarks change rows 0,
// 10, …, 9990.
constexpr int32_t NumRows = 10000;
constexpr int32_t NumChanged = 1000;

// 7 int, 5 float and 8 string columns; Id is the key.
const Attr::AttrId& Column(int32_t i) {
    // The bare benchmarks work by position. They read entries 0–7 as strings, 8–14 as ints and
    // 15–19 as floats, so reordering this list breaks them. Entry 8, Value, is the int column that
    // both commit benchmarks change.
    static const Attr::AttrId columns[20] = {
        Attr::Id, Attr::Name, Attr::Text, Attr::State, Attr::GameLevel, Attr::Anchor, Attr::Sound, Attr::Font,
        Attr::Value, Attr::Maximum, Attr::EnterCount, Attr::PartsCount, Attr::BaseOpacity, Attr::SkipValue,
        Attr::CowardDistance, Attr::Time, Attr::TimeElapsed, Attr::Q2DItemRotation, Attr::Q2DItemScale,
        Attr::EntityTriggerRadius};
    return columns[i];
}

struct Setup {
    // Runs once per process. It opens a new database exclusively in create mode, adds an Items
    // table of the 20 columns with Id as primary, then fills it with 10000 rows through a bound
    // value table.
    Setup() {
        folder = TestSupport::RunTempFolder().string();
        io = IO::IoServer::Create();
        factory = Db::Sqlite3Factory::Create();
        // The factory is created just before, and DbFactory::Instance() then supplies the
        // database, table and value table.
        database = Db::DbFactory::Instance()->CreateDatabase();
        database->SetURI(IO::URI(String((folder + "/bench.db4").c_str())));
        database->SetAccessMode(Db::Database::CreateMode);
        database->SetExclusive(true);
        database->Open();
        RefPtr<Db::Table> table = Db::DbFactory::Instance()->CreateTable();
        table->SetName("Items");
        for (int32_t c = 0; c < 20; c++) table->AddColumn(Db::Column(Column(c), c == 0 ? Db::Column::Primary : 0));
        database->AddTable(table);
        RefPtr<Db::ValueTable> rows = Db::DbFactory::Instance()->CreateValueTable();
        for (int32_t c = 0; c < 20; c++) rows->AddColumn(Column(c));
        for (int32_t r = 0; r < NumRows; r++) {
            const int32_t row = rows->AddRow();
            for (int32_t c = 0; c < 20; c++) {
                switch (Column(c).GetValueType()) {
                    // String cells hold r*20+c. For example, row 3, column 2 holds "62". Column 0,
                    // Id, gets r*20, which is unique per row and is the key the bare update
                    // rebuilds.
                    case Attr::StringType: rows->SetString(c, row, String::FromInt(r * 20 + c)); break;
                    case Attr::IntType: rows->SetInt(c, row, r + c); break;
                    // Every type that is neither string nor int gets r*0.5, the same value in all
                    // five float columns of a row.
                    default: rows->SetFloat(c, row, float(r) * 0.5f); break;
                }
            }
        }
        table->BindValueTable(rows);
        table->CommitChanges(true, true);
        table->UnbindValueTable();
    }
    // Runs at static destruction, since Db() keeps the Setup as a function-local static.
    ~Setup() {
        database->Close();
        std::filesystem::remove_all(folder);
    }
    // The bare benchmarks use this same connection, so both sides read the same file through the
    // same SQLite handle.
    sqlite3* Handle() const { return static_cast<Db::Sqlite3Database*>(database.Get())->GetHandle(); }

    std::string folder;
    RefPtr<IO::IoServer> io;
    RefPtr<Db::DbFactory> factory;
    RefPtr<Db::Database> database;
};

// The first call builds the whole database. Each benchmark calls it before its timed loop, so the
// build is never timed.
Setup& Db() {
    static Setup setup;
    return setup;
}

void BM_DatasetRead(benchmark::State& state) {
    RefPtr<Db::Table> table = Db().database->GetTableByName("Items");
    for (auto _ : state) {
        // A fresh dataset in each iteration makes every pass query all 10000 rows again.
        RefPtr<Db::Dataset> dataset = table->CreateDataset();
        dataset->AddAllTableColumns();
        dataset->PerformQuery(false);
        benchmark::DoNotOptimize(dataset->GetValueTable()->GetNumRows());
    }
    state.SetItemsProcessed(state.iterations() * NumRows);
}

// One row of the bare read, in typed arrays whose sizes match the 8/7/5 split of the columns.
struct BareRow {
    std::string texts[8];
    int32_t ints[7];
    float floats[5];
};

void BM_BareStepRead(benchmark::State& state) {
    sqlite3* db = Db().Handle();
    std::string sql = "SELECT ";
    // Builds a quoted list such as SELECT "Id","Name",… from the attribute names, in Column order.
    for (int32_t c = 0; c < 20; c++) sql += (c ? ",\"" : "\"") + std::string(Column(c).GetName().AsCharPtr()) + "\"";
    sql += " FROM \"Items\"";
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // The statement is prepared inside the loop, so preparing it is part of the timed work.
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        std::vector<BareRow> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            BareRow& row = rows.emplace_back();
            for (int32_t c = 0; c < 8; c++) {
                // Text is copied into owned strings because SQLite's pointer is good only until
                // the next step. column_text is called before column_bytes so the length refers to
                // the text form.
                row.texts[c].assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                    size_t(sqlite3_column_bytes(stmt, c)));
            }
            for (int32_t c = 0; c < 7; c++) row.ints[c] = sqlite3_column_int(stmt, 8 + c);
            for (int32_t c = 0; c < 5; c++) row.floats[c] = float(sqlite3_column_double(stmt, 15 + c));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * NumRows);
}

void BM_TableCommit1000(benchmark::State& state) {
    RefPtr<Db::Table> table = Db().database->GetTableByName("Items");
    RefPtr<Db::Dataset> dataset = table->CreateDataset();
    dataset->AddAllTableColumns();
    dataset->PerformQuery(false);
    // A reference to the dataset's own value table. Changes made here are what
    // dataset->CommitChanges writes.
    const RefPtr<Db::ValueTable>& rows = dataset->GetValueTable();
    int32_t round = 0;
    for (auto _ : state) {
        round++;
        // Sets Value in rows 0, 10, …, 9990 to the round number. round grows each iteration, so
        // every commit carries 1000 real changes.
        for (int32_t r = 0; r < NumChanged; r++) rows->SetInt(Attr::Value, r * (NumRows / NumChanged), round);
        dataset->CommitChanges(true);
    }
    state.SetItemsProcessed(state.iterations() * NumChanged);
}

void BM_BarePreparedUpdates1000(benchmark::State& state) {
    sqlite3* db = Db().Handle();
    std::string sql = "UPDATE \"Items\" SET ";
    // Sets columns 1–19, each "=?", and matches on Id, giving 20 parameters in all. Id itself is
    // never written.
    for (int32_t c = 1; c < 20; c++) sql += (c > 1 ? ",\"" : "\"") + std::string(Column(c).GetName().AsCharPtr()) + "\"=?";
    sql += " WHERE \"Id\"=?";
    // The values to write, held in memory as the value table holds them.
    std::vector<BareRow> rows(NumChanged);
    std::vector<std::string> keys(NumChanged);
    for (int32_t i = 0; i < NumChanged; i++) {
        const int32_t r = i * (NumRows / NumChanged);
        // Rebuilds Setup's key for row r, r*20, as text, because Id is a string column.
        keys[i] = std::to_string(r * 20);
        for (int32_t c = 0; c < 8; c++) rows[i].texts[c] = std::to_string(r * 20 + c);
        // r+8+c reproduces Setup's r+c for table column 8+c. texts[0] is filled but never bound.
        for (int32_t c = 0; c < 7; c++) rows[i].ints[c] = r + 8 + c;
        for (int32_t c = 0; c < 5; c++) rows[i].floats[c] = float(r) * 0.5f;
    }
    int32_t round = 0;
    for (auto _ : state) {
        round++;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        // All 1000 updates of a round share one transaction, as the table commit is meant to.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int32_t i = 0; i < NumChanged; i++) {
            // Only ints[0], Value, changes per round, which matches BM_TableCommit1000.
            rows[i].ints[0] = round;
            int p = 1;
            // Parameters 1–7 are texts, 8–14 ints and 15–19 doubles, which leaves p at 20 for the
            // key.
            for (int32_t c = 1; c < 8; c++) {
                // SQLITE_TRANSIENT makes SQLite copy each string at bind time.
                sqlite3_bind_text(stmt, p++, rows[i].texts[c].c_str(), int(rows[i].texts[c].size()), SQLITE_TRANSIENT);
            }
            for (int32_t c = 0; c < 7; c++) sqlite3_bind_int(stmt, p++, rows[i].ints[c]);
            for (int32_t c = 0; c < 5; c++) sqlite3_bind_double(stmt, p++, rows[i].floats[c]);
            sqlite3_bind_text(stmt, p, keys[i].c_str(), int(keys[i].size()), SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(stmt);
    }
    state.SetItemsProcessed(state.iterations() * NumChanged);
}

}  // namespace

BENCHMARK(BM_DatasetRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStepRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCommit1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePreparedUpdates1000)->Unit(benchmark::kMillisecond);
