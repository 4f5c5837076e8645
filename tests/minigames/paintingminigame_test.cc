// The painting and magic-dust games on a small world made with sqlite3 and driven by the
// real mini-games manager: the painting's swaps, in-place pieces, cancelled drags, pieces
// picked up while they slide, saved arrangement (damaged texts too), win and skip; the
// dust's scatter, catches at the item's edges, swerves, leash, the win after the bar's
// animation, paused time and skip. Frame times are fixed.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "game/categorymanager.h"
#include "game/messages/q2dgamefeature/setemitterpositionmode.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "minigames/magicdust.h"
#include "minigames/minigamerandom.h"
#include "minigames/painting.h"
#include "scene2d/scenepartners.h"
#include "tests/minigames/minigamesworld.h"

namespace PaintTest {

using ScriptTest::Blob;
using ScriptTest::E;
using ScriptTest::G;
using ScriptTest::Quote;

/// Applies the show and enable messages to its entity and logs what reaches it as
/// "<Name> show|hide|enable on|off|slide x,y->x,y t|move x,y,z|emitter".
class TileProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(TileProperty)

    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
        RegisterMessage(Actions::SetEnable::Id);
        RegisterMessage(Q2DGraphicsFeature::SetPosition::Id);
        RegisterMessage(BaseGameFeature::UpdateTransform::Id);
        RegisterMessage(Q2DGameFeature::SetEmitterPositionMode::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Game::Entity* entity = GetEntity().Get();
        const std::string name = entity->GetString(Attr::Name).AsCharPtr();
        char text[128];
        if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
            const bool on = static_cast<Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
            entity->SetBool(Attr::Q2DVisible, on);
            ScriptTest::Log().push_back(name + (on ? " show" : " hide"));
        } else if (msg->CheckId(Actions::SetEnable::Id)) {
            const bool on = static_cast<Actions::SetEnable*>(msg.Get())->state;
            entity->SetBool(Attr::Q2DEnabled, on);
            ScriptTest::Log().push_back(name + (on ? " enable on" : " enable off"));
        } else if (msg->CheckId(Q2DGraphicsFeature::SetPosition::Id)) {
            const auto* m = static_cast<Q2DGraphicsFeature::SetPosition*>(msg.Get());
            std::snprintf(text, sizeof(text), " slide %g,%g->%g,%g %g", m->start.x(), m->start.y(), m->end.x(), m->end.y(),
                          m->time);
            ScriptTest::Log().push_back(name + text);
        } else if (msg->CheckId(BaseGameFeature::UpdateTransform::Id)) {
            const float4 t = static_cast<BaseGameFeature::UpdateTransform*>(msg.Get())->matrix.get_position();
            std::snprintf(text, sizeof(text), " move %g,%g,%g", t.x(), t.y(), t.z());
            if (moves) ScriptTest::Log().push_back(name + text);
        } else if (msg->CheckId(Q2DGameFeature::SetEmitterPositionMode::Id)) {
            ScriptTest::Log().push_back(name + " emitter");
        }
    }
    static inline bool moves = true;
};

/// The mouse the games read: a position and this frame's left press.
class MousePartners : public Q2D::ScenePartners {
public:
    bool GetMouse(Mouse& mouse) override {
        mouse.x = x;
        mouse.y = y;
        mouse.leftDown = leftDown;
        return true;
    }
    float x = 0.0f;
    float y = 0.0f;
    bool leftDown = false;
};

/// A row of the "Tile" category: a named scene entity with a rectangle and flags.
struct Tile {
    int n;
    std::string name;
    float x, y, z, w, h;
    bool visible = true;
    bool enabled = true;
};

inline std::string FloatsBlob(std::initializer_list<float> values) {
    std::string text = "X'";
    for (float v : values) {
        unsigned char bytes[4];
        std::memcpy(bytes, &v, 4);
        char hex[9];
        std::snprintf(hex, sizeof(hex), "%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
        text += hex;
    }
    return text + "'";
}
inline std::string TransformBlob(float x, float y, float z) {
    return FloatsBlob({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

class PaintWorld : public MiniGamesTest::MiniGamesWorld {
protected:
    void SetUp() override {
        MiniGamesWorld::SetUp();
        Q2D::ScenePartners::Set(&mouse);
        TileProperty::moves = true;
    }
    void TearDown() override {
        MiniGamesWorld::TearDown();
        Q2D::ScenePartners::Set(nullptr);
    }
    /// Writes the tiles and the game row and starts a new game on level A.
    void BeginTiles(const std::vector<Tile>& tiles, const MiniGamesTest::GameRow& row, const std::string& items = "") {
        std::string sql =
            "CREATE TABLE _Instance_Tile (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Transform BLOB,"
            " Q2DInputSize BLOB, NormalSize BLOB, Q2DVisible INTEGER, Q2DEnabled INTEGER, Draggable INTEGER);\n"
            "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
            " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);\n";
        for (const Tile& t : tiles) {
            sql += "INSERT INTO _Instance_Tile VALUES (" + Blob(E(t.n)) + ", 'A', " + Quote(t.name) + ", " + Quote(t.name) +
                   ", " + TransformBlob(t.x, t.y, t.z) + ", " + FloatsBlob({t.w, t.h, 0, 0}) + ", " +
                   FloatsBlob({t.w, t.h, 0, 0}) + ", " + (t.visible ? "1" : "0") + ", " + (t.enabled ? "1" : "0") + ", 1);\n";
        }
        sql += "INSERT INTO _Instance_MiniGame VALUES (" + Blob(G(row.guid)) + ", " + Quote(row.name) + ", " +
               Quote(row.type) + ", " + Quote(row.status) + ", " + Quote(row.level) + ", '', '', " + Quote(items) + ", " +
               Quote(row.itemsState) + ");\n";
        extraBlueprints = "  <Entity type=\"Tile\" cppclass=\"Entity\"><Property type=\"PaintTest::TileProperty\"/></Entity>\n";
        std::filesystem::create_directories(home_ + "/export/db");
        std::filesystem::remove(home_ + "/export/db/static.db4");
        std::filesystem::remove(home_ + "/export/db/game.db4");
        std::filesystem::remove_all(data_);
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 ScriptTest::StaticSql() + "INSERT INTO _Categories VALUES ('Tile', 0, 0, '', '_Instance_Tile');\n"),
                  "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", ScriptTest::GameSql() + sql), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", ScriptTest::Blueprints(extraBlueprints));
        Launch();
        AttachManagers();
        ASSERT_TRUE(baseUnit_->NewGame("A"));
    }
    RefPtr<Game::Entity> Named(const std::string& entityName) const {
        return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, String(entityName.c_str())));
    }
    std::string Flags(const std::string& entityName) const {
        RefPtr<Game::Entity> e = Named(entityName);
        return std::string(e->GetBool(Attr::Q2DVisible) ? "v" : "-") + (e->GetBool(Attr::Q2DEnabled) ? "e" : "-");
    }
    float4 Position(const std::string& entityName) const { return Named(entityName)->GetMatrix44(Attr::Transform).get_position(); }
    void PointAt(float x, float y) {
        mouse.x = x;
        mouse.y = y;
    }
    void Tick(double seconds) { GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_); }

    MousePartners mouse;
};

// --- painting -------------------------------------------------------------------------------

/// Hotspot i_j lies at (100 i, 100 j), 90 by 90; piece i_j starts on the hotspot of the next
/// slot (so none is in place); each piece has its in-place picture (no input size) and
/// there is the final picture "complete".
std::vector<Tile> PaintingTiles() {
    std::vector<Tile> tiles;
    std::vector<std::pair<int, int>> slots;
    for (int i = 1; i <= 5; i++) {
        for (int j = 1; j <= 4; j++) slots.push_back({i, j});
    }
    int n = 100;
    for (size_t k = 0; k < slots.size(); k++) {
        const auto [i, j] = slots[k];
        const auto [ni, nj] = slots[(k + 1) % slots.size()];
        const std::string slot = std::to_string(i) + "_" + std::to_string(j);
        tiles.push_back({n++, slot, 100.0f * ni, 100.0f * nj, 9700.0f, 90.0f, 90.0f});
        tiles.push_back({n++, slot + "_placed", 100.0f * i, 100.0f * j, 5.0f, 0.0f, 0.0f, false, false});
    }
    for (size_t k = 0; k < slots.size(); k++) {
        const auto [i, j] = slots[k];
        tiles.push_back({n++, "hotspot_" + std::to_string(i) + "_" + std::to_string(j), 100.0f * i, 100.0f * j, 0.0f, 90.0f, 90.0f});
    }
    tiles.push_back({n++, "complete", 0, 0, 1.0f, 0.0f, 0.0f, false, false});
    return tiles;
}

/// Every piece on its own hotspot, except the listed pairs, which lie swapped.
std::string ArrangementWithSwaps(const std::vector<std::pair<std::string, std::string>>& swaps) {
    std::map<std::string, std::string> places;
    for (int i = 1; i <= 5; i++) {
        for (int j = 1; j <= 4; j++) {
            const std::string slot = std::to_string(i) + "_" + std::to_string(j);
            places[slot] = "hotspot_" + slot;
        }
    }
    for (const auto& [a, b] : swaps) {
        places[a] = "hotspot_" + b;
        places[b] = "hotspot_" + a;
    }
    std::string text;
    for (const auto& [piece, hotspot] : places) text += (text.empty() ? "" : ";") + piece + ";" + hotspot;
    return text;
}

class PaintingGame : public PaintWorld {
protected:
    void BeginPainting(const std::string& itemsState, const std::vector<Tile>& tiles = PaintingTiles()) {
        BeginTiles(tiles, {1, "painting", "default", "running", "A", "", itemsState});
        game = static_cast<Painting*>(manager->FindGame("painting").Get());
        ASSERT_NE(game, nullptr);
    }
    /// Picks up the piece lying on the hotspot at (x, y) and releases it at (tx, ty),
    /// where the input manager leaves it in front of the piece beneath.
    void Drag(float x, float y, float tx, float ty) {
        PointAt(x, y);
        Send(RefPtr<Messaging::Message>(Q2DInputFeature::StartDrag::Create()));
        RefPtr<Game::Entity> carried = game->FindPieceUnderPointer(Painting::Topmost);
        ASSERT_TRUE(carried.IsValid());
        matrix44 follow = carried->GetMatrix44(Attr::Transform);
        follow.set_position(float4(tx - 45.0f, ty - 45.0f, 9700.0f, 1.0f));
        carried->SetMatrix44(Attr::Transform, follow);
        PointAt(tx, ty);
        RefPtr<Q2DInputFeature::StopDrag> stop = Q2DInputFeature::StopDrag::Create();
        stop->guid = carried->GetGuid(Attr::Guid);
        Send(stop.Cast<Messaging::Message>());
    }
    Painting* game = nullptr;
};

TEST_F(PaintingGame, StartsWithTwentyEmptySlotsAndTouchesNothing) {
    BeginPainting("");
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    ASSERT_EQ(game->GetSlotPlaced().Size(), 20);
    EXPECT_EQ(game->GetSlotPlaced().KeyAtIndex(0), "1_1");
    EXPECT_EQ(game->GetSlotPlaced().KeyAtIndex(19), "5_4");
    for (int32_t i = 0; i < 20; i++) EXPECT_FALSE(game->GetSlotPlaced().ValueAtIndex(i));
    EXPECT_EQ(game->GetPlacedCount(), 0);
    EXPECT_TRUE(ScriptTest::Log().empty());
    EXPECT_TRUE(game->HandlesDrops());
    EXPECT_TRUE(game->HandlesDragStop());
}

TEST_F(PaintingGame, SavedArrangementIsRestoredAndDamagedTextsStartAfresh) {
    struct Case {
        const char* itemsState;
        int placed;
        const char* placements;  // as written back
        const char* warning = nullptr;  // for a refused text: what the warning names
    };
    const Case cases[] = {
        {"1_1;hotspot_1_1", 1, "1_1;hotspot_1_1"},
        {"1_2;hotspot_2_1", 0, "1_2;hotspot_2_1"},
        {";;1_1;;hotspot_1_1;", 1, "1_1;hotspot_1_1"},         // empty names dropped
        {"1_1", 0, ""},                                         // too short
        {"1_1;hotspot_1_1;2_1", 0, ""},                         // an unpaired name
        {"abc;hotspot_1_1", 0, ""},                             // not a piece
        {"1_1;nowhere", 0, ""},                                 // not a hotspot
        {"1_1;hotspot_9_9", 0, ""},                             // not on the level
        {"2_1;hotspot_1_1;1_1;hotspot_2_1", 0, "1_1;hotspot_2_1;2_1;hotspot_1_1"},  // written in piece order
        {"1_1;hotspot_1_1;1_1;hotspot_2_1", 0, "", "a piece named twice ('1_1')"},
        {"1_1;hotspot_2_1;2_1;hotspot_1_1;1_1;hotspot_1_1", 0, "", "a piece named twice ('1_1')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemsState);
        testing::internal::CaptureStderr();
        BeginPainting(c.itemsState);
        const std::string warnings = testing::internal::GetCapturedStderr();
        if (c.warning != nullptr) {
            EXPECT_NE(warnings.find("Painting 'painting'"), std::string::npos) << warnings;
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        }
        EXPECT_EQ(game->GetPlacedCount(), c.placed);
        EXPECT_EQ(std::string(game->PlacementsToString().AsCharPtr()), c.placements);
        game->Save();
        EXPECT_EQ(MiniGamesTest::StoredRow(1), std::string("painting|running|") + c.placements);
        Stop();
    }
}

TEST_F(PaintingGame, APieceRestoredOnItsOwnHotspotIsInPlace) {
    BeginPainting("1_1;hotspot_1_1;1_2;hotspot_2_1");
    EXPECT_EQ(Flags("1_1"), "--");
    EXPECT_EQ(Flags("hotspot_1_1"), "v-");
    EXPECT_EQ(Flags("1_1_placed"), "v-");
    EXPECT_TRUE(game->GetSlotPlaced()["1_1"]);
    // Moved onto another piece's hotspot: placed there in front, but not counted.
    EXPECT_EQ(Position("1_2").x(), 200.0f);
    EXPECT_EQ(Position("1_2").y(), 100.0f);
    EXPECT_EQ(Position("1_2").z(), 9700.0f);
    EXPECT_EQ(Flags("1_2"), "ve");
    EXPECT_FALSE(game->GetSlotPlaced()["1_2"]);
    EXPECT_EQ(game->GetPlacedCount(), 1);
}

TEST_F(PaintingGame, FindersPickByDepthAndOnEqualDepthByOrder) {
    // 1_1 and 1_2 both on hotspot_2_1 at 9700 (1_4, which lay there, moved away): 1_1
    // comes first in the entity order.
    BeginPainting("1_1;hotspot_2_1;1_2;hotspot_2_1;1_4;hotspot_5_4");
    PointAt(245, 145);
    EXPECT_EQ(game->FindHotspotUnderPointer()->GetString(Attr::Name), "hotspot_2_1");
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Topmost)->GetString(Attr::Name), "1_1");
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Lowest)->GetString(Attr::Name), "1_2");
    // A deeper piece loses the top and wins the bottom.
    matrix44 t = Named("1_1")->GetMatrix44(Attr::Transform);
    t.set_position(float4(200, 100, 100, 1));
    Named("1_1")->SetMatrix44(Attr::Transform, t);
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Topmost)->GetString(Attr::Name), "1_2");
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Lowest)->GetString(Attr::Name), "1_1");
    // Edges: the left and top edges are inside, the right and bottom ones outside.
    PointAt(200, 100);
    EXPECT_TRUE(game->FindHotspotUnderPointer().IsValid());
    PointAt(290, 150);
    EXPECT_FALSE(game->FindPieceUnderPointer(Painting::Topmost).IsValid());
}

TEST_F(PaintingGame, EntitiesOfIgnoredCategoriesAreNeverPiecesAndRowsAddedLaterCount) {
    BeginPainting("");
    PointAt(245, 145);  // hotspot_2_1, where piece 1_4 lies
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Topmost)->GetString(Attr::Name), "1_4");
    // New rows of the tile table in front of it, after the finders have read that table.
    auto add = [&](int n, const char* name, const char* category) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, Guid::FromString(E(n).c_str())));
        attrs.Append(Attr::Attribute(Attr::Name, name));
        matrix44 at;
        at.set_position(float4(200, 100, 9900, 1));
        attrs.Append(Attr::Attribute(Attr::Transform, at));
        attrs.Append(Attr::Attribute(Attr::Q2DInputSize, float4(90, 90, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, true));
        const CategoryManager::InstanceRow row = CategoryManager::Instance()->CreateInstanceFromAttrs("Tile", attrs);
        RefPtr<Game::Entity> entity = Game::Entity::Create();
        entity->SetCategory(category);
        entity->SetValueTable(row.GetValueTable());
        entity->SetRow(row.GetRow());
        CategoryManager::Instance()->BindEntity(row, entity.Get());
        EntityManager::Instance()->AttachEntity(entity);
    };
    for (const char* ignored : {"Particle", "Container", "Hint", "Anchor", "Closeup"}) {
        add(900 + int(std::strlen(ignored)), ignored, ignored);
        EXPECT_EQ(game->FindPieceUnderPointer(Painting::Topmost)->GetString(Attr::Name), "1_4") << ignored;
        EXPECT_EQ(game->FindHotspotUnderPointer()->GetString(Attr::Name), "hotspot_2_1") << ignored;
    }
    add(950, "front", "Tile");
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Topmost)->GetString(Attr::Name), "front");
    EXPECT_EQ(game->FindPieceUnderPointer(Painting::Lowest)->GetString(Attr::Name), "1_4");
}

TEST_F(PaintingGame, FindersFollowAPieceMovedResizedHiddenShownRenamedAndRemoved) {
    // Each change once as it comes, and once followed by more writes to every column of
    // another piece than the table remembers rows of.
    for (const bool flood : {false, true}) {
        SCOPED_TRACE(flood ? "after many writes" : "one write");
        BeginPainting("");
        RefPtr<Game::Entity> other = Named("1_1");
        auto settle = [&] {
            for (int k = 0; flood && k < 20; k++) {
                other->SetBool(Attr::Q2DEnabled, other->GetBool(Attr::Q2DEnabled));
                other->SetBool(Attr::Q2DVisible, other->GetBool(Attr::Q2DVisible));
                other->SetMatrix44(Attr::Transform, other->GetMatrix44(Attr::Transform));
                other->SetFloat4(Attr::Q2DInputSize, other->GetFloat4(Attr::Q2DInputSize));
                other->SetString(Attr::Name, other->GetString(Attr::Name));
            }
        };
        auto top = [&](float x, float y) {
            settle();
            PointAt(x, y);
            RefPtr<Game::Entity> piece = game->FindPieceUnderPointer(Painting::Topmost);
            return piece.IsValid() ? std::string(piece->GetString(Attr::Name).AsCharPtr()) : std::string("-");
        };
        RefPtr<Game::Entity> piece = Named("1_4");  // on hotspot_2_1
        auto move = [&](float x, float y) {
            matrix44 t = piece->GetMatrix44(Attr::Transform);
            t.set_position(float4(x, y, 9700, 1));
            piece->SetMatrix44(Attr::Transform, t);
        };
        EXPECT_EQ(top(245, 145), "1_4");
        move(600, 600);
        EXPECT_EQ(top(245, 145), "-");
        EXPECT_EQ(top(645, 645), "1_4");
        move(200, 100);
        EXPECT_EQ(top(245, 145), "1_4");
        EXPECT_EQ(top(645, 645), "-");
        // Hidden and disabled, disabled but shown, shown and enabled again.
        piece->SetBool(Attr::Q2DVisible, false);
        piece->SetBool(Attr::Q2DEnabled, false);
        EXPECT_EQ(top(245, 145), "-");
        piece->SetBool(Attr::Q2DVisible, true);
        EXPECT_EQ(top(245, 145), "1_4");
        piece->SetBool(Attr::Q2DEnabled, true);
        piece->SetBool(Attr::Q2DVisible, false);
        EXPECT_EQ(top(245, 145), "1_4");
        // A smaller input size.
        piece->SetFloat4(Attr::Q2DInputSize, float4(10, 10, 0, 0));
        EXPECT_EQ(top(245, 145), "-");
        EXPECT_EQ(top(205, 105), "1_4");
        // Renamed into a hotspot: no piece any more, the hotspot found before hotspot_2_1.
        piece->SetString(Attr::Name, "hotspot_renamed");
        EXPECT_EQ(top(205, 105), "-");
        EXPECT_EQ(game->FindHotspotUnderPointer().Get(), piece.Get());
        // Removed from the level.
        piece->SetString(Attr::Name, "1_4");
        EXPECT_EQ(top(205, 105), "1_4");
        EntityManager::Instance()->RemoveEntity(piece);
        EXPECT_EQ(top(205, 105), "-");
        Stop();
    }
}

TEST_F(PaintingGame, AReleaseOffEveryHotspotSlidesThePieceBack) {
    BeginPainting("");
    // Piece 1_1 lies on hotspot_1_2 at (100, 200).
    PointAt(145, 245);
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StartDrag::Create()));
    EXPECT_EQ(game->GetDragStartHotspot(), "hotspot_1_2");
    matrix44 t = Named("1_1")->GetMatrix44(Attr::Transform);
    t.set_position(float4(20, 20, 9700, 1));
    Named("1_1")->SetMatrix44(Attr::Transform, t);
    PointAt(40, 40);
    ScriptTest::Log().clear();
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StopDrag::Create()));
    EXPECT_EQ(ScriptTest::Log(), std::vector<std::string>{"1_1 slide 20,20->100,200 0.3"});
    EXPECT_TRUE(Named("1_1")->GetBool(Attr::Draggable));
    EXPECT_EQ(game->GetDragStartHotspot(), "hotspot_1_2");
    // A release where no piece is: ignored.
    PointAt(1000, 700);
    ScriptTest::Log().clear();
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StopDrag::Create()));
    EXPECT_TRUE(ScriptTest::Log().empty());
}

TEST_F(PaintingGame, AStopOverAHotspotSwapsTheTopPieceThereAndTheLowerOneBack) {
    // 2_1 lies on hotspot_1_1 (S), 1_1 on hotspot_2_1 (H): 2_1 is carried onto H.
    BeginPainting(ArrangementWithSwaps({{"1_1", "2_1"}, {"3_2", "3_3"}}));
    EXPECT_EQ(game->GetPlacedCount(), 16);
    TileProperty::moves = false;
    ScriptTest::Log().clear();
    Drag(145, 145, 245, 145);
    EXPECT_EQ(game->GetPlacedCount(), 18);
    EXPECT_EQ(game->GetPlacements()["1_1"], "hotspot_1_1");
    EXPECT_EQ(game->GetPlacements()["2_1"], "hotspot_2_1");
    EXPECT_EQ(Position("1_1").x(), 100.0f);
    EXPECT_EQ(Position("2_1").x(), 200.0f);
    EXPECT_EQ(Position("1_1").z(), 9700.0f);
    EXPECT_EQ(Position("2_1").z(), 9700.0f);
    EXPECT_TRUE(game->GetDragStartHotspot().IsEmpty());
    // The carried piece is judged on H before the other one on S.
    const std::vector<std::string> expected = {
        "2_1 hide", "2_1 enable off", "hotspot_2_1 enable off", "2_1_placed show",
        "1_1 hide", "1_1 enable off", "hotspot_1_1 enable off", "1_1_placed show"};
    EXPECT_EQ(ScriptTest::Log(), expected);
}

TEST_F(PaintingGame, APieceReleasedOnACellWhosePieceIsInPlaceGoesBackWhereItWasPickedUp) {
    // 2_1 lies on hotspot_1_1, 1_1 on hotspot_2_1; the other eighteen are in place. 2_1 is
    // carried onto hotspot_3_1, where only the picture of 3_1 in place is to be seen.
    BeginPainting(ArrangementWithSwaps({{"1_1", "2_1"}}));
    ASSERT_EQ(game->GetPlacedCount(), 18);
    Drag(145, 145, 345, 145);
    EXPECT_EQ(game->GetPlacements()["2_1"], "hotspot_1_1");
    EXPECT_EQ(game->GetPlacements()["3_1"], "hotspot_3_1");
    EXPECT_EQ(Position("2_1").x(), 100.0f);
    EXPECT_EQ(Position("2_1").y(), 100.0f);
    EXPECT_EQ(Position("2_1").z(), 9700.0f);
    EXPECT_EQ(Flags("2_1"), "ve");
    EXPECT_EQ(Flags("3_1"), "--");
    EXPECT_EQ(Flags("3_1_placed"), "v-");
    EXPECT_EQ(game->GetPlacedCount(), 18);
    EXPECT_TRUE(game->GetDragStartHotspot().IsEmpty());
    // Still playable: the two pieces swapped onto their own cells finish the picture.
    Drag(145, 145, 245, 145);
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
}

TEST_F(PaintingGame, ACancelledDragPutsTheCarriedPieceBackWhateverIsDrawnUnderThePointer) {
    // 1_2 lies on hotspot_5_4 and 5_3 on hotspot_1_3 (the level put them the other way).
    BeginPainting("1_2;hotspot_5_4;5_3;hotspot_1_3");
    PointAt(145, 245);  // 1_1 on hotspot_1_2 is picked up
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StartDrag::Create()));
    // A save puts every piece back where the level put it before the drag is cancelled.
    auto put = [&](const char* piece, float x, float y) {
        matrix44 t = Named(piece)->GetMatrix44(Attr::Transform);
        t.set_position(float4(x, y, 9700, 1));
        Named(piece)->SetMatrix44(Attr::Transform, t);
    };
    put("1_2", 100, 300);
    put("5_3", 500, 400);
    PointAt(145, 345);
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StopDrag::Create()));
    EXPECT_EQ(std::string(game->PlacementsToString().AsCharPtr()), "1_1;hotspot_1_2;1_2;hotspot_5_4;5_3;hotspot_1_3");
    EXPECT_EQ(Position("1_1").x(), 100.0f);
    EXPECT_EQ(Position("1_1").y(), 200.0f);
}

TEST_F(PaintingGame, APiecePickedUpWhileItSlidesBackSwapsFromItsOwnCell) {
    BeginPainting("");
    // 1_1, picked up on hotspot_1_2, is released off every hotspot and slides back.
    Drag(145, 245, 40, 40);
    // Halfway, in front of 1_2 on hotspot_1_3, it is picked up again and put on hotspot_2_1,
    // where 1_4 lies.
    matrix44 t = Named("1_1")->GetMatrix44(Attr::Transform);
    t.set_position(float4(100, 300, 9800, 1));
    Named("1_1")->SetMatrix44(Attr::Transform, t);
    Drag(145, 345, 245, 145);
    // 1_4 takes the cell 1_1 came from; 1_2 keeps its own.
    EXPECT_EQ(game->GetPlacements()["1_1"], "hotspot_2_1");
    EXPECT_EQ(game->GetPlacements()["1_4"], "hotspot_1_2");
    EXPECT_FALSE(game->GetPlacements().Contains("1_2"));
    EXPECT_EQ(Position("1_4").y(), 200.0f);
    EXPECT_EQ(Position("1_2").y(), 300.0f);
}

TEST_F(PaintingGame, TheTwentiethPieceWinsAtOnceAndSkipWinsAnyTime) {
    BeginPainting(ArrangementWithSwaps({{"3_2", "3_3"}}));
    EXPECT_EQ(game->GetPlacedCount(), 18);
    ScriptTest::Log().clear();
    Drag(345, 245, 345, 345);
    EXPECT_EQ(game->GetPlacedCount(), 20);
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_EQ(Flags("complete"), "v-");
    EXPECT_TRUE(game->NeedsSave());
    EXPECT_NE(std::find(ScriptTest::Log().begin(), ScriptTest::Log().end(), "sound: StartEffect"), ScriptTest::Log().end());
    Stop();

    // Restoring a whole picture wins while the level loads.
    BeginPainting(ArrangementWithSwaps({}));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    Stop();

    BeginPainting("");
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_EQ(game->GetPlacedCount(), 0);
    EXPECT_EQ(Flags("complete"), "v-");
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(1), "painting|completed|");
}

TEST_F(PaintingGame, ADropPutsThePieceThereWithoutJudgingIt) {
    BeginPainting("");
    // Piece 1_1 released in front over its own hotspot (where 5_4 lies): a drop puts it
    // there but does not count it in place.
    matrix44 t = Named("1_1")->GetMatrix44(Attr::Transform);
    t.set_position(float4(110, 110, 9800, 1));
    Named("1_1")->SetMatrix44(Attr::Transform, t);
    PointAt(145, 145);
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::Drop::Create()));
    EXPECT_EQ(game->GetPlacements()["1_1"], "hotspot_1_1");
    EXPECT_EQ(Position("1_1").x(), 100.0f);
    EXPECT_EQ(Position("1_1").z(), 9700.0f);
    EXPECT_EQ(game->GetPlacedCount(), 0);
    EXPECT_EQ(Flags("1_1"), "ve");
    // Over no hotspot, or with no piece: ignored.
    PointAt(1000, 700);
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::Drop::Create()));
    EXPECT_EQ(game->GetPlacements().Size(), 1);
}

TEST_F(PaintingGame, PickingUpAPieceInPlaceTakesItOutOfTheCount) {
    // 5_4, which lay on hotspot_1_1, is put in place too.
    BeginPainting("1_1;hotspot_1_1;5_4;hotspot_5_4");
    EXPECT_EQ(game->GetPlacedCount(), 2);
    // An in-place piece is hidden and disabled: it is found again only while visible.
    Named("1_1")->SetBool(Attr::Q2DVisible, true);
    PointAt(145, 145);
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StartDrag::Create()));
    EXPECT_EQ(game->GetPlacedCount(), 1);
    EXPECT_FALSE(game->GetSlotPlaced()["1_1"]);
    EXPECT_EQ(Flags("1_1_placed"), "--");
}

TEST_F(PaintingGame, AMissingPieceLeavesTheGameUnstarted) {
    std::vector<Tile> tiles = PaintingTiles();
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [](const Tile& t) { return t.name == "4_4_placed"; }), tiles.end());
    BeginPainting("", tiles);
    EXPECT_EQ(game->GetState(), MiniGame::NotStarted);
    EXPECT_EQ(game->GetSlotPlaced().Size(), 0);
    // Drags reach a game without a scene: nothing breaks.
    PointAt(145, 145);
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StartDrag::Create()));
    Send(RefPtr<Messaging::Message>(Q2DInputFeature::StopDrag::Create()));
}

// --- magic dust -----------------------------------------------------------------------------

/// Ten motes in the area (100, 100)-(500, 400), hidden from `hiddenFrom` on; the item (40 by
/// 40) shown or hidden; the bar and goal boxes.
std::vector<Tile> DustTiles(bool itemShown, int hiddenFrom = 10) {
    std::vector<Tile> tiles;
    for (int i = 0; i < 10; i++) {
        tiles.push_back({300 + i, "magic_dust_" + std::to_string(i), 150.0f + 30.0f * i, 200.0f, 20000.0f, 10.0f, 10.0f,
                         i < hiddenFrom, false});
    }
    tiles.push_back({310, "magicdust_item", 0, 0, 1.0f, 40.0f, 40.0f, itemShown, false});
    tiles.push_back({311, "magicdust_area", 100, 100, 0.0f, 400.0f, 300.0f, false, false});
    tiles.push_back({312, "magicdust_progress", 600, 50, 0.0f, 208.0f, 28.0f, false, false});
    tiles.push_back({313, "magicdust_goal", 600, 100, 0.0f, 200.0f, 50.0f, false, false});
    return tiles;
}

class MagicDustGame : public PaintWorld {
protected:
    void BeginDust(bool itemShown, int hiddenFrom = 10) {
        MiniGameRandom::Seed(1);
        BeginTiles(DustTiles(itemShown, hiddenFrom), {2, "magicDust", "default", "running", "A", "", ""}, E(310));
        game = static_cast<MagicDust*>(manager->FindGame("magicDust").Get());
        ASSERT_NE(game, nullptr);
        TileProperty::moves = false;
        ScriptTest::Log().clear();
    }
    /// One frame of `seconds`, the left button going down in it when `click`.
    void Frame(double seconds, bool click = false) {
        Tick(seconds);
        mouse.leftDown = click;
        game->OnFrame();
        mouse.leftDown = false;
    }
    void PutMote(int k, float x, float y, float vx = 0.0f, float vy = 0.0f) {
        game->DustRecords()[k].position = float2(x, y);
        game->DustRecords()[k].velocity = float2(vx, vy);
    }
    /// Lets the bar's running animation play out.
    void PlayBar() {
        for (int i = 0; i < 10 && game->GetProgressFill()->animator.IsValid(); i++) {
            Tick(0.1);
            game->GetProgressFill()->Update();
        }
    }
    MagicDust* game = nullptr;
};

TEST_F(MagicDustGame, ScatterMakesOneRecordPerShownMoteWithinItsSpeedRange) {
    BeginDust(true);
    ASSERT_EQ(game->GetDustRecords().Size(), 10);
    for (int i = 0; i < 10; i++) {
        const MagicDust::DustRecord& r = game->GetDustRecords()[i];
        for (float v : {std::fabs(r.velocity.x()), std::fabs(r.velocity.y())}) {
            EXPECT_GE(v, 5.0f * i + 10.0f);
            EXPECT_LE(v, 10.0f * i + 30.0f);
        }
        EXPECT_FALSE(r.caught);
    }
    EXPECT_EQ(game->GetDustArea().width, 400.0f);
    // A reload keeps the records: the motes go on from where they were.
    const float2 before = game->GetDustRecords()[3].position;
    game->OnLevelLoaded();
    EXPECT_EQ(game->GetDustRecords().Size(), 10);
    EXPECT_EQ(game->GetDustEntities().Size(), 10);
    EXPECT_EQ(game->GetDustRecords()[3].position, before);
}

TEST_F(MagicDustGame, AClickCatchesTheMotesNearTheItemUpToItsEdges) {
    BeginDust(true);
    PointAt(300, 300);
    // The item covers (300, 300)-(340, 340), grown by 20: x from 280 up to, not including, 360.
    for (int k = 0; k < 10; k++) PutMote(k, 110.0f, 110.0f + 20.0f * k);
    PutMote(0, 280, 300);  // on the left edge
    PutMote(1, 359, 359);  // just inside
    PutMote(2, 360, 300);  // on the right edge: outside
    PutMote(3, 300, 360);  // on the bottom edge: outside
    Frame(0.0, true);
    EXPECT_EQ(game->GetProgress(), 20.0f);
    EXPECT_TRUE(game->GetDustRecords()[0].caught);
    EXPECT_TRUE(game->GetDustRecords()[1].caught);
    EXPECT_FALSE(game->GetDustRecords()[2].caught);
    EXPECT_FALSE(game->GetDustRecords()[3].caught);
    // Caught: held at the item's centre offset, at a tenth of the speed, emitting from there.
    EXPECT_EQ(game->GetDustRecords()[0].position, float2(20, 20));
    std::vector<std::string> emitters;
    for (const std::string& entry : ScriptTest::Log()) {
        if (entry.find(" emitter") != std::string::npos) emitters.push_back(entry);
    }
    EXPECT_EQ(emitters, (std::vector<std::string>{"magic_dust_0 emitter", "magic_dust_1 emitter"}));
    // No press, no catch.
    PutMote(2, 300, 300);
    Frame(0.0);
    EXPECT_EQ(game->GetProgress(), 20.0f);
}

TEST_F(MagicDustGame, MotesSwerveFromThePointerOnlyWhileTheItemIsHidden) {
    BeginDust(false);
    PointAt(300, 300);
    Frame(2.0);  // game time 2 s
    PutMote(0, 400, 300, 10, 0);    // exactly 100 away after the step: no swerve
    PutMote(1, 350, 300, 10, 0);    // 60 away: swerves
    Frame(0.0);
    EXPECT_EQ(game->GetDustRecords()[0].velocity.x(), 10.0f);
    EXPECT_EQ(game->GetDustRecords()[1].velocity.x(), -10.0f);
    // Less than 1.5 s later it does not turn again.
    Frame(1.0);
    EXPECT_EQ(game->GetDustRecords()[1].velocity.x(), -10.0f);
    Frame(0.6);
    EXPECT_EQ(game->GetDustRecords()[1].velocity.x(), 10.0f);
    // With the item hidden the bar stays hidden and nothing is caught.
    EXPECT_FALSE(game->GetProgressFill()->GetVisibleFlag());
    Frame(0.0, true);
    EXPECT_EQ(game->GetProgress(), 0.0f);
}

TEST_F(MagicDustGame, FreeMotesBounceOffTheAreaAndCaughtOnesStayLeashed) {
    BeginDust(true);
    PointAt(600, 600);
    PutMote(0, 95, 200, -10, 0);
    PutMote(1, 300, 405, 0, 10);
    Frame(0.1);
    EXPECT_EQ(game->GetDustRecords()[0].position.x(), 100.0f);
    EXPECT_EQ(game->GetDustRecords()[0].velocity.x(), 10.0f);
    EXPECT_EQ(game->GetDustRecords()[1].position.y(), 400.0f);
    EXPECT_EQ(game->GetDustRecords()[1].velocity.y(), -10.0f);
    // A caught mote drifts around the item centre (20, 20) and turns once more than 20 away.
    game->DustRecords()[2].caught = true;
    PutMote(2, 20, 20, 100, 50);
    Frame(0.1);  // offset 10 + 5 = 15: keeps going
    EXPECT_EQ(game->GetDustRecords()[2].velocity.x(), 100.0f);
    Frame(0.1);  // offset 20 + 10 = 30: turns
    EXPECT_EQ(game->GetDustRecords()[2].velocity.x(), -100.0f);
    EXPECT_EQ(game->GetDustRecords()[2].position, float2(40, 30));
}

TEST_F(MagicDustGame, TheTenthCatchWinsOnlyAfterTheBarHasFilled) {
    BeginDust(true);
    PointAt(300, 300);
    for (int k = 0; k < 10; k++) PutMote(k, 310, 310);
    // Paused time: the motes stand still but a click still catches.
    GameTimeSource::Instance()->Pause();
    Frame(0.5, true);
    EXPECT_EQ(game->GetProgress(), 100.0f);
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    GameTimeSource::Instance()->Continue();
    Frame(0.05);
    EXPECT_EQ(game->GetState(), MiniGame::Running) << "the fill is still growing";
    PlayBar();
    Frame(0.05);
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    EXPECT_FALSE(game->GetProgressFill().IsValid());
    EXPECT_EQ(Flags("magicdust_item"), "--");
    EXPECT_EQ(Flags("magic_dust_5"), "--");
    EXPECT_TRUE(game->NeedsSave());
}

TEST_F(MagicDustGame, SevenMotesStopAtSeventyAndOnlyASkipEndsTheGame) {
    BeginDust(true, 7);
    ASSERT_EQ(game->GetDustRecords().Size(), 7);
    PointAt(300, 300);
    for (int k = 0; k < 7; k++) PutMote(k, 310, 310);
    Frame(0.0, true);
    PlayBar();
    Frame(0.1);
    EXPECT_EQ(game->GetProgress(), 70.0f);
    EXPECT_EQ(game->GetState(), MiniGame::Running);
    Send(RefPtr<Messaging::Message>(Q2DGameFeature::SkipClicked::Create()));
    EXPECT_EQ(game->GetState(), MiniGame::Completed);
    manager->OnSave();
    EXPECT_EQ(MiniGamesTest::StoredRow(2), "magicDust|completed|");
}

TEST_F(MagicDustGame, AMissingMoteLeavesTheGameUnstarted) {
    std::vector<Tile> tiles = DustTiles(true);
    tiles.erase(tiles.begin() + 4);
    MiniGameRandom::Seed(1);
    BeginTiles(tiles, {2, "magicDust", "default", "running", "A", "", ""}, E(310));
    MagicDust* dust = static_cast<MagicDust*>(manager->FindGame("magicDust").Get());
    EXPECT_EQ(dust->GetDustRecords().Size(), 0);
    EXPECT_FALSE(dust->GetProgressFill().IsValid());
    Tick(0.1);
    dust->OnFrame();  // nothing to move, nothing breaks
}

}  // namespace PaintTest

VANTRIS_IMPLEMENT_CLASS(PaintTest::TileProperty, "TPTL", Game::Property)

namespace PaintTest {
inline const bool kTileRegistered = [] {
    TileProperty::RegisterClass();
    return true;
}();
}  // namespace PaintTest
