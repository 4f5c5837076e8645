// Fuzz target: a mini-game's saved text (the ItemsState column of its row in the saved
// world), read back by every game that keeps one, as the mini-games manager loads them, and
// written back as the game saves. A damaged text is the player's data: the game starts
// afresh with a warning, never ends the program.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/writer.h"
#include "minigames/hominigame.h"
#include "minigames/invisibleitems.h"
#include "minigames/lock.h"
#include "minigames/painting.h"
#include "minigames/puzzleblocks.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

// The games that keep a saved text, each with the type its row names.
struct Kind {
    const char* type;
    RefPtr<MiniGame> (*create)();
};
template <class T>
RefPtr<MiniGame> Make() {
    return RefPtr<MiniGame>(T::Create());
}
const Kind kinds[] = {{"hiddenbyname", &Make<HOMiniGame>},
                      {"invisibleitems", &Make<InvisibleItems>},
                      {"lock", &Make<Lock>},
                      {"pieces", &Make<Painting>},
                      {"notstandart", &Make<PuzzleBlocks>}};

const char* const dialGuids = "6f1c0e52-7d7a-4c39-9b43-0a3c3f9c2c01;6f1c0e52-7d7a-4c39-9b43-0a3c3f9c2c02";

/// Writes one row per game, each with `saved` as its saved text.
void WriteRows(const String& saved) {
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    writer->SetTableName(MiniGame::GameTable);
    writer->AddColumn(Db::Column(Attr::Guid, Db::Column::Primary));
    const Attr::AttrId columns[] = {Attr::Name, Attr::GameType,   Attr::GameStatus, Attr::GameLevel,
                                    Attr::NormalName, Attr::Text, Attr::Items, Attr::ItemsState};
    for (const Attr::AttrId& column : columns) writer->AddColumn(Db::Column(column));
    writer->Open();
    for (int32_t i = 0; i < int32_t(sizeof kinds / sizeof kinds[0]); i++) {
        writer->BeginRow();
        const RefPtr<Db::ValueTable>& values = writer->GetValueTable();
        const int32_t row = writer->GetCurrentRow();
        char guid[40];
        std::snprintf(guid, sizeof guid, "3d0b2a8e-1111-4c39-9b43-0a3c3f9c2c%02d", i);
        values->SetGuid(Attr::Guid, row, Guid::FromString(guid));
        values->SetString(Attr::Name, row, kinds[i].type);
        values->SetString(Attr::GameType, row, kinds[i].type);
        values->SetString(Attr::GameStatus, row, "running");
        values->SetString(Attr::GameLevel, row, "demo_hall");
        values->SetString(Attr::NormalName, row, "");
        values->SetString(Attr::Text, row, "");
        values->SetString(Attr::Items, row, dialGuids);
        values->SetString(Attr::ItemsState, row, saved);
        writer->EndRow();
    }
    writer->Close();
}

void OpenWorld() {
    static RefPtr<Db::DbServer> server;
    if (server.IsValid()) return;
    server = Db::DbServer::Create();
    const String path = FuzzSupport::Folder() + "minigames.db4";
    RefPtr<Db::Database> create = Db::DbFactory::Instance()->CreateDatabase();
    create->SetURI(IO::URI(path));
    create->SetAccessMode(Db::Database::CreateMode);
    create->Open();
    create->Close();
    server->OpenGameDatabase(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    OpenWorld();
    // A text column ends at its first zero byte.
    String saved;
    saved.Set(reinterpret_cast<const char*>(data), int32_t(strnlen(reinterpret_cast<const char*>(data), size)));
    WriteRows(saved);
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    reader->SetTableName(MiniGame::GameTable);
    reader->Open();
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        const String type = reader->GetString(Attr::GameType);
        for (const Kind& kind : kinds) {
            if (type != kind.type) continue;
            RefPtr<MiniGame> game = kind.create();
            game->LoadFromDb(reader);
            game->Save();
        }
    }
    reader->Close();
    return 0;
}
