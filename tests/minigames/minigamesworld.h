// Shared set-up of the mini-game tests: the script test world (levels A and B, made with the
// sqlite3 tool) with a category "Piece" of scene entities whose test property applies and
// records the show, hide and enable messages, the world's mini-game table, the real
// inventory and mini-games managers (in the blueprints' order), and stand-ins for the
// interface, the message windows and the sound manager. "TestGame" is a mini-game class
// registered only here: it plays on each level of its GameLevel list, hides the pieces when it starts, puts them back and
// wins on a skip click, and keeps its hidden items in ItemsState.
// Include it in exactly one file of a test program.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "db/reader.h"
#include "db/valuetable.h"
#include "db/writer.h"
#include "db/dbserver.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "managers/inventorymanager.h"
#include "minigames/minigamesmanager.h"
#include "script/actions/sethidden.h"
#include "tests/script/scriptworld.h"
#include "tests/support/consoleenvironment.h"

namespace MiniGamesTest {

using ScriptTest::Blob;
using ScriptTest::E;
using ScriptTest::G;
using ScriptTest::Log;
using ScriptTest::Quote;

/// Applies the show, hide and enable messages to its entity's attributes and logs them as
/// "<Id>: hide", "<Id>: show", "<Id>: enable on|off", "<Id>: visibility show|hide".
class PieceProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(PieceProperty)

    void RegisterAcceptedMessages() override {
        RegisterMessage(Actions::SetHidden::Id);
        RegisterMessage(Actions::SetVisible::Id);
        RegisterMessage(Actions::SetEnable::Id);
        RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Game::Entity* entity = GetEntity().Get();
        const std::string id = entity->GetString(Attr::Id).AsCharPtr();
        if (msg->CheckId(Actions::SetHidden::Id)) {
            entity->SetBool(Attr::Q2DVisible, false);
            Log().push_back(id + ": hide");
        } else if (msg->CheckId(Actions::SetVisible::Id)) {
            entity->SetBool(Attr::Q2DVisible, true);
            Log().push_back(id + ": show");
        } else if (msg->CheckId(Actions::SetEnable::Id)) {
            const bool on = static_cast<Actions::SetEnable*>(msg.Get())->state;
            entity->SetBool(Attr::Q2DEnabled, on);
            Log().push_back(id + ": enable " + (on ? "on" : "off"));
        } else if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
            const bool on = static_cast<Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get())->visible;
            entity->SetBool(Attr::Q2DVisible, on);
            Log().push_back(id + ": visibility " + (on ? "show" : "hide"));
        }
    }
};

}  // namespace MiniGamesTest

/// The test's own game (see the file comment); its calls go to the log as
/// "<name>: <operation>" and the messages routed to it as "<name> got <class>".
class TestGame : public MiniGame {
    VANTRIS_DECLARE_CLASS(TestGame)
public:
    /// Any of its levels, as the games of several levels answer.
    bool IsOnLevel(const String& level) const override { return levels.FindIndex(level) != -1; }
    void Prepare() override { Log("Prepare"); }
    void Start() override {
        HideCategoryItems("Piece");
        MiniGame::Start();
        Log("Start");
    }
    /// Counts the frame after running `onFrame`, which may change the manager's games.
    void OnFrame() override {
        if (onFrame) onFrame();
        frames++;
    }
    void OnLevelLoaded() override { Log("OnLevelLoaded"); }
    void Close() override {
        MiniGame::Close();
        Log("Close");
    }
    void Reset() override {
        MiniGame::Reset();
        Log("Reset");
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Log("got " + ScriptTest::ShortName(msg.Get()), " ");
        if (msg->CheckId(Q2DGameFeature::SkipClicked::Id)) {
            RestoreCategoryItems("Piece");
            Finish();
        } else if (msg->CheckId(Q2DGameFeature::UseItemInMinigame::Id)) {
            static_cast<Q2DGameFeature::UseItemInMinigame*>(msg.Get())->canUse = false;
            msg->SetHandled();
        }
    }
    void Save() override { SaveWithItemsState(HiddenItemsToString()); }
    void LoadFromDb(const RefPtr<Db::Reader>& reader) override {
        MiniGame::LoadFromDb(reader);
        SplitLevels();
        ParseHiddenItems(reader->GetString(Attr::ItemsState));
    }
    void SetHandlesDrops(bool value) { handlesDrops = value; }
    bool PutOnScreen(const RefPtr<CoreUI::Window>& window, const RefPtr<CoreUI::Element>& element) {
        return AddScreenElement(window, element);
    }
    void TakeEnable(bool takes) { SetTakesEntityEnable(takes); }

    int frames = 0;
    std::function<void()> onFrame;

private:
    void Log(const std::string& what, const char* separator = ": ") const {
        ScriptTest::Log().push_back(std::string(name.AsCharPtr()) + separator + what);
    }
};

// The stand-ins' class records are in minigamesworld.cc.
namespace MiniGamesTest {

inline const bool kTestClassesRegistered = [] {
    PieceProperty::RegisterClass();
    TestGame::RegisterClass();
    return true;
}();

/// One row of the mini-game table.
struct GameRow {
    int guid;  // 0: NULL
    std::string name;
    std::string type;
    std::string status;
    std::string level;
    std::string text;  // a text id, or empty
    std::string itemsState;
};
inline std::string GameRowSql(const GameRow& row) {
    return "INSERT INTO _Instance_MiniGame VALUES (" + (row.guid ? Blob(G(row.guid)) : std::string("NULL")) + ", " + Quote(row.name) + ", " + Quote(row.type) +
           ", " + Quote(row.status) + ", " + Quote(row.level) + ", '', " + Quote(row.text) + ", '', " +
           Quote(row.itemsState) + ");\n";
}

/// A piece: E(n), its Id, level, shown and enabled flags, and the entity it links to (0: none).
struct PieceRow {
    int n;
    std::string id;
    std::string level;
    bool visible;
    bool enabled;
    int link = 0;
    bool positionStart = false;
};

class MiniGamesWorld : public ScriptTest::ScriptWorldTest {
protected:
    /// Pieces of A: p1 (shown, enabled), p2 (shown, disabled), p3 (hidden and disabled,
    /// linked to p4), p4 (hidden, PositionStart set); of B: q1 (shown, enabled), q2 (hidden
    /// but enabled), q3 (shown, disabled).
    static std::vector<PieceRow> DefaultPieces() {
        return {{11, "p1", "A", true, true},      {12, "p2", "A", true, false}, {13, "p3", "A", false, false, 14},
                {14, "p4", "A", false, false, 0, true}, {21, "q1", "B", true, true}, {22, "q2", "B", false, true},
                {23, "q3", "B", true, false}};
    }

    /// Writes the content with these game rows and starts a new game in `level`.
    void Begin(const std::vector<GameRow>& rows, const std::string& level = "A",
               const std::vector<PieceRow>& pieces = DefaultPieces()) {
        std::string sql =
            "CREATE TABLE _Instance_Piece (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Q2DVisible INTEGER,"
            " Q2DEnabled INTEGER, Link BLOB, PositionStart INTEGER);\n"
            "CREATE TABLE _Instance_MiniGame (Guid BLOB PRIMARY KEY, Name TEXT, GameType TEXT, GameStatus TEXT,"
            " GameLevel TEXT, NormalName TEXT, Text TEXT, Items TEXT, ItemsState TEXT);\n";
        for (const PieceRow& p : pieces) {
            sql += "INSERT INTO _Instance_Piece VALUES (" + Blob(E(p.n)) + ", " + Quote(p.level) + ", " + Quote(p.id) + ", " +
                   (p.visible ? "1" : "0") + ", " + (p.enabled ? "1" : "0") + ", " +
                   (p.link ? Blob(E(p.link)) : std::string("NULL")) + ", " + (p.positionStart ? "1" : "0") + ");\n";
        }
        for (const GameRow& row : rows) sql += GameRowSql(row);
        extraBlueprints = "  <Entity type=\"Piece\" cppclass=\"Entity\"><Property type=\"MiniGamesTest::PieceProperty\"/></Entity>\n";
        std::filesystem::create_directories(home_ + "/export/db");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4",
                                 ScriptTest::StaticSql() + "INSERT INTO _Categories VALUES ('Piece', 0, 0, '', '_Instance_Piece');\n"),
                  "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", ScriptTest::GameSql() + sql), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", ScriptTest::Blueprints(extraBlueprints));
        Launch();
        AttachManagers();
        ASSERT_TRUE(baseUnit_->NewGame(level.c_str()));
    }
    /// After Stop: the saved world in `level` again, with the same managers.
    void Reload(const std::string& level) {
        Stop();
        Launch();
        AttachManagers();
        ASSERT_TRUE(baseUnit_->LoadProfileWorld());
        baseUnit_->SetLevelToSwitch(level.c_str());
        SwitchNow();
    }
    void AttachManagers() {
        interfaceStandIn = ScriptTest::FakeInterface::Create();
        messageStandIn = ScriptTest::FakeMessages::Create();
        partnerUnit_->AttachManager(interfaceStandIn.Get());
        partnerUnit_->AttachManager(messageStandIn.Get());
        soundStandIn = ScriptTest::RecordingManager::Create();
        soundStandIn->label = "sound";
        Script::Partners::RegisterService("SoundManager", soundStandIn.Get());
        inventoryManager = InventoryManager::Create();
        storyUnit_->AttachManager(inventoryManager.Get());
        manager = MiniGamesManager::Create();
        storyUnit_->AttachManager(manager.Get());
        Log().clear();
    }
    void TearDown() override {
        ScriptWorldTest::TearDown();
        manager = nullptr;
        inventoryManager = nullptr;
        interfaceStandIn = nullptr;
        messageStandIn = nullptr;
        soundStandIn = nullptr;
    }

    void SwitchNowTo(const char* level) {
        baseUnit_->SetLevelToSwitch(level);
        SwitchNow();
        ASSERT_EQ(baseUnit_->GetCurrentLevel(), level);
    }
    TestGame* Game(const char* name) const { return static_cast<TestGame*>(manager->FindGame(name).Get()); }
    void Send(const RefPtr<Messaging::Message>& msg) { manager->HandleMessage(msg); }
    /// The pieces' shown and enabled flags, "p1 10 p2 ..." (live entities of the level).
    std::string PieceFlags() const {
        std::string text;
        for (const RefPtr<Game::Entity>& entity : EntityManager::Instance()->GetEntitiesByCategory("Piece")) {
            text += std::string(text.empty() ? "" : " ") + entity->GetString(Attr::Id).AsCharPtr() +
                    (entity->GetBool(Attr::Q2DVisible) ? "1" : "0") + (entity->GetBool(Attr::Q2DEnabled) ? "1" : "0");
        }
        return text;
    }

    RefPtr<ScriptTest::FakeInterface> interfaceStandIn;
    RefPtr<ScriptTest::FakeMessages> messageStandIn;
    RefPtr<ScriptTest::RecordingManager> soundStandIn;
    RefPtr<InventoryManager> inventoryManager;
    RefPtr<MiniGamesManager> manager;
};

}  // namespace MiniGamesTest

namespace MiniGamesTest {

/// The stored columns of a game's row in the open world.
inline std::string StoredRow(int guid) {
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(Db::DbServer::Instance()->GetGameDatabase());
    reader->SetTableName(MiniGame::GameTable);
    reader->AddFilterAttr(Attr::Attribute(Attr::Guid, Guid::FromString(G(guid).c_str())));
    reader->Open();
    std::string row;
    if (reader->GetNumRows() == 1) {
        reader->SetCurrentRow(0);
        row = std::string(reader->GetString(Attr::Name).AsCharPtr()) + "|" + reader->GetString(Attr::GameStatus).AsCharPtr() +
              "|" + reader->GetString(Attr::ItemsState).AsCharPtr();
    }
    reader->Close();
    return row;
}

}  // namespace MiniGamesTest
