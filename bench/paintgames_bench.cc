// The painting and magic dust games' per-frame work against bare loops doing the same over
// the same pieces, side by side: the painting's look-ups under the pointer when a drag ends
// (the topmost and lowest piece and the hotspot among the level's 61 entities; with nothing
// moved since the last look-ups, and after the carried piece moved) against a scan of plain
// rectangles given the same answers and the same moves, and a frame of the running magic dust (ten motes drifting and
// bouncing, the jar following the mouse, their transforms sent) against a loop moving ten
// plain records and sending the same transforms to the same entities.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/elements/equad.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/sqlite3factory.h"
#include "game/categorymanager.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/gametimesource.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "io/ioserver.h"
#include "minigames/magicdust.h"
#include "minigames/painting.h"
#include "scene2d/scenepartners.h"
#include "tests/support/tempdir.h"

namespace {

/// The mouse both games read: a fixed point.
class FixedMouse : public Q2D::ScenePartners {
public:
    bool GetMouse(Mouse& mouse) override {
        mouse.x = x;
        mouse.y = y;
        mouse.leftDown = false;
        return true;
    }
    float x = 0.0f;
    float y = 0.0f;
};

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "bench content: %s\n", message ? message : "?");
        std::abort();
    }
}

/// A world of one category "Tile" on level "L1" with a category and an entity manager, the
/// game time and the mouse; entities are made from attribute lists.
class TileWorld {
public:
    TileWorld() {
        folder = TestSupport::RunTempFolder();
        sqlite3* db = nullptr;
        sqlite3_open((folder / "static.db4").c_str(), &db);
        Exec(db, "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
                 " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);"
                 "INSERT INTO _Categories VALUES ('Tile', 0, 0, '', '_Instance_Tile');");
        sqlite3_close(db);
        sqlite3_open((folder / "world.db4").c_str(), &db);
        Exec(db, "CREATE TABLE _Instance_Tile (Guid BLOB PRIMARY KEY, _Level TEXT, Name TEXT, Transform BLOB,"
                 " Q2DEnabled INTEGER, Q2DVisible INTEGER, Q2DInputSize BLOB, NormalSize BLOB, Draggable INTEGER);"
                 "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
                 " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);"
                 "INSERT INTO _Instance_MiniGame VALUES (X'00000083000000408000000000000001', 'magicDust', 'default',"
                 " 'running', 'L1', '', '', '83000000-0000-4000-8000-000000000620', '');");
        sqlite3_close(db);
        ioServer = IO::IoServer::Create();
        if (!Db::DbFactory::HasInstance()) factory = Db::Sqlite3Factory::Create();
        dbServer = Db::DbServer::Create();
        dbServer->OpenStaticDatabase((folder / "static.db4").c_str());
        dbServer->OpenGameDatabase((folder / "world.db4").c_str());
        gameServer = Game::GameServer::Create();
        categories = CategoryManager::Create();
        categories->OnActivate();
        categories->LoadLevelInstances("L1");
        entities = EntityManager::Create();
        entities->OnActivate();
        time = GameTimeSource::Create();
        Q2D::ScenePartners::Set(&mouse);
    }
    ~TileWorld() {
        Q2D::ScenePartners::Set(nullptr);
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) entities->RemoveEntity(e);
        }
        made.clear();
        time = nullptr;
        entities->OnDeactivate();
        entities = nullptr;
        categories->OnDeactivate();
        categories = nullptr;
        gameServer = nullptr;
        dbServer->CloseDatabases();
        dbServer = nullptr;
        factory = nullptr;
        ioServer = nullptr;
        std::filesystem::remove_all(folder);
    }
    RefPtr<Game::Entity> Make(int n, const std::string& name, float x, float y, float z, float w, float h, bool visible,
                              bool enabled) {
        char guid[40];
        std::snprintf(guid, sizeof guid, "83000000-0000-4000-8000-%012x", n);
        matrix44 m;
        m.set_position(float4(x, y, z, 1.0f));
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, Guid::FromString(guid)));
        attrs.Append(Attr::Attribute(Attr::Name, name.c_str()));
        attrs.Append(Attr::Attribute(Attr::Transform, m));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, enabled));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, visible));
        attrs.Append(Attr::Attribute(Attr::Q2DInputSize, float4(w, h, 0.0f, 0.0f)));
        attrs.Append(Attr::Attribute(Attr::NormalSize, float4(w, h, 0.0f, 0.0f)));
        attrs.Append(Attr::Attribute(Attr::Draggable, true));
        attrs.Append(Attr::Attribute(Attr::Level_, "L1"));
        const CategoryManager::InstanceRow row = categories->CreateInstanceFromAttrs("Tile", attrs);
        RefPtr<Game::Entity> entity = Game::Entity::Create();
        entity->SetCategory("Tile");
        entity->SetValueTable(row.GetValueTable());
        entity->SetRow(row.GetRow());
        categories->BindEntity(row, entity.Get());
        entities->AttachEntity(entity);
        made.push_back(entity);
        return entity;
    }

    std::filesystem::path folder;
    RefPtr<IO::IoServer> ioServer;
    RefPtr<Db::DbFactory> factory;
    RefPtr<Db::DbServer> dbServer;
    RefPtr<Game::GameServer> gameServer;
    RefPtr<CategoryManager> categories;
    RefPtr<EntityManager> entities;
    RefPtr<GameTimeSource> time;
    FixedMouse mouse;
    std::vector<RefPtr<Game::Entity>> made;
};

// --- painting -------------------------------------------------------------------------------

/// The painting room's entities: twenty pieces scrambled over twenty hotspots, their in-place
/// pictures and the whole picture. Whether a name marks a hotspot is noted once, as the
/// game notes it when it reads the name.
struct Tile {
    std::string name;
    float x, y, z, w, h;
    bool visible, enabled;
    bool hotspot = false;
};
std::vector<Tile> PaintingTiles() {
    std::vector<Tile> tiles;
    for (int k = 0; k < 20; k++) {
        const int i = k / 4 + 1, j = k % 4 + 1, p = (k * 7 + 3) % 20;
        const std::string slot = std::to_string(i) + "_" + std::to_string(j);
        tiles.push_back({slot, 262.0f + float(p / 4) * 100.0f, 150.0f + float(p % 4) * 100.0f, 9700.0f, 100, 100, true, true});
        tiles.push_back({slot + "_placed", 262.0f + float(i - 1) * 100.0f, 150.0f + float(j - 1) * 100.0f, 9600.0f, 0, 0, false, false});
        tiles.push_back({"hotspot_" + slot, 262.0f + float(i - 1) * 100.0f, 150.0f + float(j - 1) * 100.0f, 10.0f, 100, 100, true, true});
    }
    tiles.push_back({"complete", 262, 150, 9800, 0, 0, false, false});
    for (Tile& t : tiles) t.hotspot = t.name.find("hotspot_") != std::string::npos;
    return tiles;
}

/// The bare side's three answers: the topmost and lowest piece and the hotspot under the
/// pointer, each from one pass over plain rectangles into reused lists (the enabled hits
/// first, then the disabled visible ones), as the game picks them.
struct BareAnswer {
    const Tile* top;
    const Tile* low;
    const Tile* hotspot;
};
struct BareScan {
    std::vector<const Tile*> hits;
    std::vector<const Tile*> later;
};
__attribute__((noinline)) BareAnswer BareDragStop(const std::vector<Tile>& tiles, float px, float py, BareScan& scan) {
    auto candidates = [&]() -> const std::vector<const Tile*>& {
        scan.hits.clear();
        scan.later.clear();
        for (const Tile& t : tiles) {
            if (!t.enabled && !t.visible) continue;
            if (t.z < -1000000.0f || !(t.w > 0 && t.h > 0)) continue;
            if (t.x <= px && px < t.x + t.w && t.y <= py && py < t.y + t.h) (t.enabled ? scan.hits : scan.later).push_back(&t);
        }
        scan.hits.insert(scan.hits.end(), scan.later.begin(), scan.later.end());
        return scan.hits;
    };
    auto piece = [&](bool topmost) {
        const Tile* choice = nullptr;
        for (const Tile* t : candidates()) {
            if (t->hotspot) continue;
            if (!choice || (topmost ? t->z > choice->z : !(choice->z < t->z))) choice = t;
        }
        return choice;
    };
    BareAnswer answer{piece(true), piece(false), nullptr};
    for (const Tile* t : candidates()) {
        if (t->hotspot) {
            answer.hotspot = t;
            break;
        }
    }
    return answer;
}

constexpr float PointerX = 562.0f;
constexpr float PointerY = 350.0f;

/// Moves the first piece (away from the pointer) `moves` times, as the drag of a carried
/// piece writes its transform once a frame; the last place alternates so every write is a
/// change.
void MoveFirstPiece(Game::Entity* piece, int64_t moves, int64_t& round) {
    for (int64_t k = 0; k < moves; k++) {
        matrix44 m;
        m.set_position(float4(40.0f + float(++round % 2), 40.0f, 9700.0f, 1.0f));
        piece->SetMatrix44(Attr::Transform, m);
    }
}

/// The painting room with the engine's game, checked to give the bare side's answers.
void PaintingDragStopEngine(benchmark::State& state, int64_t moves) {
    TileWorld world;
    int n = 1;
    for (const Tile& t : PaintingTiles()) world.Make(n++, t.name, t.x, t.y, t.z, t.w, t.h, t.visible, t.enabled);
    RefPtr<Painting> game = Painting::Create();
    world.mouse.x = PointerX;
    world.mouse.y = PointerY;
    const std::vector<Tile> tiles = PaintingTiles();
    BareScan scan;
    const BareAnswer bare = BareDragStop(tiles, PointerX, PointerY, scan);
    auto named = [](const RefPtr<Game::Entity>& e) { return e.IsValid() ? std::string(e->GetString(Attr::Name).AsCharPtr()) : ""; };
    if (!bare.top || !bare.low || !bare.hotspot || named(game->FindPieceUnderPointer(Painting::Topmost)) != bare.top->name ||
        named(game->FindPieceUnderPointer(Painting::Lowest)) != bare.low->name ||
        named(game->FindHotspotUnderPointer()) != bare.hotspot->name) {
        state.SkipWithError("the engine and the bare loop disagree");
        return;
    }
    int64_t round = 0;
    for (auto _ : state) {
        MoveFirstPiece(world.made[0].Get(), moves, round);
        RefPtr<Game::Entity> top = game->FindPieceUnderPointer(Painting::Topmost);
        RefPtr<Game::Entity> low = game->FindPieceUnderPointer(Painting::Lowest);
        RefPtr<Game::Entity> hotspot = game->FindHotspotUnderPointer();
        benchmark::DoNotOptimize(top.Get());
        benchmark::DoNotOptimize(low.Get());
        benchmark::DoNotOptimize(hotspot.Get());
    }
    state.counters["entities"] = double(EntityManager::Instance()->GetEntities().Size());
}

void PaintingDragStopBare(benchmark::State& state, int64_t moves) {
    // The moves are the drag's, not the look-ups': the same entity is moved the same way,
    // and the plain copy follows.
    TileWorld world;
    int n = 1;
    std::vector<Tile> tiles = PaintingTiles();
    for (const Tile& t : tiles) world.Make(n++, t.name, t.x, t.y, t.z, t.w, t.h, t.visible, t.enabled);
    BareScan scan;
    int64_t round = 0;
    for (auto _ : state) {
        if (moves > 0) {
            MoveFirstPiece(world.made[0].Get(), moves, round);
            tiles[0].x = 40.0f + float(round % 2);
            tiles[0].y = 40.0f;
        }
        const BareAnswer answer = BareDragStop(tiles, PointerX, PointerY, scan);
        benchmark::DoNotOptimize(answer.top);
        benchmark::DoNotOptimize(answer.low);
        benchmark::DoNotOptimize(answer.hotspot);
    }
}

// The three look-ups alone, nothing moved since the last ones.
void BM_PaintingDragStop_Engine(benchmark::State& state) { PaintingDragStopEngine(state, 0); }
BENCHMARK(BM_PaintingDragStop_Engine)->Unit(benchmark::kMicrosecond);
void BM_PaintingDragStop_Bare(benchmark::State& state) { PaintingDragStopBare(state, 0); }
BENCHMARK(BM_PaintingDragStop_Bare)->Unit(benchmark::kMicrosecond);

// A drag's end as the player makes it: the carried piece moved since the last look-ups, by
// one frame (one write) or by a long drag (40 writes, more than the table remembers).
void BM_PaintingDragStopMoved_Engine(benchmark::State& state) { PaintingDragStopEngine(state, state.range(0)); }
BENCHMARK(BM_PaintingDragStopMoved_Engine)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);
void BM_PaintingDragStopMoved_Bare(benchmark::State& state) { PaintingDragStopBare(state, state.range(0)); }
BENCHMARK(BM_PaintingDragStopMoved_Bare)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

// --- magic dust -----------------------------------------------------------------------------

void BM_MagicDustFrame_Engine(benchmark::State& state) {
    TileWorld world;
    for (int i = 0; i < 10; i++) {
        world.Make(0x610 + i, "magic_dust_" + std::to_string(i), 180.0f + float(i) * 64.0f, 220.0f + float(i % 3) * 110.0f,
                   20000.0f, 0, 0, true, false);
    }
    world.Make(0x620, "magicdust_item", 480, 600, 3000000.0f, 0, 0, true, false)
        ->SetFloat4(Attr::NormalSize, float4(48, 48, 0, 0));
    world.Make(0x621, "magicdust_area", 120, 180, 0, 696, 336, false, false);
    RefPtr<MagicDust> game = MagicDust::Create();
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(world.dbServer->GetGameDatabase());
    reader->SetTableName(MiniGame::GameTable);
    reader->Open();
    reader->SetCurrentRow(0);
    game->LoadFromDb(reader);
    reader->Close();
    game->Start();
    if (game->GetState() != MiniGame::Running) state.SkipWithError("the game did not start");
    world.mouse.x = 900.0f;
    world.mouse.y = 700.0f;
    int32_t frame = 0;
    for (auto _ : state) {
        world.time->UpdateTime(0.016, ++frame);
        game->OnFrame();
    }
}
BENCHMARK(BM_MagicDustFrame_Engine)->Unit(benchmark::kMicrosecond);

void BM_MagicDustFrame_Bare(benchmark::State& state) {
    // The same scene, so the motes and the jar are told where they are by the same
    // messages the scene's properties listen to; the rest lives in plain arrays.
    TileWorld world;
    std::vector<Game::Entity*> dust;
    for (int i = 0; i < 10; i++) {
        dust.push_back(world.Make(0x610 + i, "magic_dust_" + std::to_string(i), 180.0f + float(i) * 64.0f,
                                  220.0f + float(i % 3) * 110.0f, 20000.0f, 0, 0, true, false)
                           .Get());
    }
    Game::Entity* item = world.Make(0x620, "magicdust_item", 480, 600, 3000000.0f, 0, 0, true, false).Get();
    struct Mote {
        float x, y, vx, vy;
        bool visible;
    };
    std::vector<Mote> motes;
    for (int i = 0; i < 10; i++) motes.push_back({180.0f + float(i) * 64.0f, 220.0f + float(i % 3) * 110.0f, 10.0f + i, 12.0f + i, true});
    bool itemVisible = true;
    RefPtr<CoreUI::EQuad> bar[3] = {CoreUI::EQuad::Create(), CoreUI::EQuad::Create(), CoreUI::EQuad::Create()};
    const float ax = 120, ay = 180, aw = 696, ah = 336, mx = 900, my = 700;
    auto send = [](Game::Entity* entity, const matrix44& transform) {
        RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
        update->SetMatrix(transform);
        entity->GetDispatcher()->HandleMessage(update.Cast<Messaging::Message>());
    };
    for (auto _ : state) {
        const float dt = 0.016f;
        for (size_t k = 0; k < motes.size(); k++) {
            Mote& m = motes[k];
            if (!m.visible) continue;
            m.x += m.vx * dt;
            m.y += m.vy * dt;
            if (m.x < ax) m.x = ax, m.vx = -m.vx;
            if (m.y < ay) m.y = ay, m.vy = -m.vy;
            if (m.x > ax + aw) m.x = ax + aw, m.vx = -m.vx;
            if (m.y > ay + ah) m.y = ay + ah, m.vy = -m.vy;
            matrix44 transform;
            transform.set_position(float4(m.x, m.y, 20000.0f, 1.0f));
            send(dust[k], transform);
        }
        if (!itemVisible) continue;
        for (const RefPtr<CoreUI::EQuad>& element : bar) element->SetVisible(true);
        matrix44 transform = item->GetMatrix44(Attr::Transform);
        transform.set_position(float4(mx, my, 3000000.0f, 1.0f));
        send(item, transform);
        item->SetMatrix44(Attr::Transform, transform);
    }
}
BENCHMARK(BM_MagicDustFrame_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
