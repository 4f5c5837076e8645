// Shared set-up of the script tests: a small content home made with the sqlite3 tool
// (levels A and B with items, a decoration and a hotspot; the script tables and the story
// tables filled per test), the real game server with the base game unit, the 2D graphics
// unit (the world stage), the script unit and a unit holding the triggers, tasks and
// counter managers, frames of a fixed game time, and stand-ins for the script's partners of
// later subsystems (inventory, interface, message windows, mini-games, levels, sound,
// cursor, texts, configuration, widget manager, UI renderer). Items carry the scene's real
// graphics property (a1 with a model written by the model tool's writer), decorations its
// real input property; with the partners come the real scene input manager and input
// server. Every stand-in and a recorder on every entity write what reaches them in one
// log. Include it in exactly one file of a test program (it defines the stand-ins' class
// records).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "foundation/core/factory.h"
#include "game/basegamefeatureunit.h"
#include "game/configmanagerbase.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "game/messages/q2dgraphicsfeature/setvideo.h"
#include "game/messages/q2dgraphicsfeature/move.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setrenderpriority.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dgraphicsfeature/stopanimation.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/property.h"
#include "game/userprofile.h"
#include "io/ioserver.h"
#include "render/input/inputserver.h"
#include "scene2d/q2dgraphicsfeatureunit.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "script/actions/setenable.h"
#include "script/actions/setposition.h"
#include "script/actions/setvisible.h"
#include "script/conditions/condition.h"
#include "script/countermanager.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "script/partners/inventorypartner.h"
#include "script/partners/levelspartner.h"
#include "script/partners/messagewindowpartner.h"
#include "script/partners/minigamespartner.h"
#include "script/partners/textspartner.h"
#include "script/partners/texturepartner.h"
#include "script/partners/widgetpartner.h"
#include "script/scriptfeatureunit.h"
#include "script/tasksmanager.h"
#include "script/triggersmanager.h"
#include "tests/db/dbfixture.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"
#include "tools/qmdl/qmdlwriter.h"

namespace ScriptTest {

// --- content ------------------------------------------------------------------------------

/// A readable Guid: "00000000-0000-4000-8000-" followed by the number in 12 digits.
inline std::string G(int n) {
    char text[40];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012d", n);
    return text;
}
/// Entity Guids of the content: 1 a1, 2 a2 (items of A), 3 d1 (decoration of A), 4 h1
/// (hotspot of A), 5 b1 (item of B).
inline std::string E(int n) {
    char text[40];
    std::snprintf(text, sizeof(text), "e0000000-0000-4000-8000-%012d", n);
    return text;
}
/// The Guid as a blob literal in its stored (Windows) layout.
inline std::string Blob(const std::string& uuid) {
    const Guid guid = Guid::FromString(uuid.c_str());
    const unsigned char* bytes = nullptr;
    const size_t size = guid.AsBinary(bytes);
    std::string text = "X'";
    char hex[3];
    for (size_t i = 0; i < size; i++) {
        std::snprintf(hex, sizeof(hex), "%02X", bytes[i]);
        text += hex;
    }
    return text + "'";
}
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}
inline std::string Cond(int block, int id, const std::string& type, const std::string& content) {
    return "INSERT INTO _Scripts_Conditions VALUES (" + Blob(G(block)) + ", " + Blob(G(id)) + ", " + Quote(type) + ", " +
           Quote(content) + ");\n";
}
inline std::string Stmt(int block, int id, const std::string& type, const std::string& content) {
    return "INSERT INTO _Scripts_Statements VALUES (" + Blob(G(block)) + ", " + Blob(G(id)) + ", " + Quote(type) + ", " +
           Quote(content) + ");\n";
}
/// References of a content: the Guids of the numbers joined by ";".
inline std::string Refs(std::initializer_list<int> ids) {
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : ";") + G(id);
    return text;
}

struct TriggerSpec {
    int guid = 0;
    std::string name;
    std::string level = "A";
    std::string category;
    bool repeat = false;
    bool alwaysRunning = false;
    int conditionBlock = 0;
    int conditionRef = 0;
    int statementBlock = 0;
    int statementRef = 0;
    std::string state;
    std::string currentAction;
};
inline std::string TriggerRow(const TriggerSpec& t) {
    auto guidOrNull = [](int n) { return n ? Blob(G(n)) : std::string("NULL"); };
    return "INSERT INTO _Instance_Trigger VALUES (" + Blob(G(t.guid)) + ", " + Quote(t.name) + ", " + Quote(t.level) + ", " +
           Quote(t.category) + ", " + (t.repeat ? "1" : "0") + ", " + (t.alwaysRunning ? "1" : "0") + ", " +
           guidOrNull(t.conditionBlock) + ", " + guidOrNull(t.conditionRef) + ", " + guidOrNull(t.statementBlock) + ", " +
           guidOrNull(t.statementRef) + ", " + Quote(t.state) + ", " + Quote(t.currentAction) + ");\n";
}
inline std::string TaskRow(int guid, const std::string& name, const std::string& state) {
    return "INSERT INTO _Instance_Task VALUES (" + Blob(G(guid)) + ", " + Quote(name) + ", '', '', '', " + Quote(state) + ");\n";
}
inline std::string CounterRow(int guid, const std::string& name, int value, int maximum) {
    return "INSERT INTO _Instance_Counters VALUES (" + Blob(G(guid)) + ", " + Quote(name) + ", " + std::to_string(value) +
           ", " + std::to_string(maximum) + ");\n";
}

inline const std::string ScriptTablesSql =
    "CREATE TABLE _Scripts_Conditions (ConditionBlockGUID BLOB, ConditionGUID BLOB PRIMARY KEY, ConditionType TEXT,"
    " ConditionContent TEXT);\n"
    "CREATE TABLE _Scripts_Statements (StatementBlockGUID BLOB, StatementGUID BLOB PRIMARY KEY, StatementType TEXT,"
    " StatementContent TEXT);\n";

inline std::string StaticSql() {
    return "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
           " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);\n"
           "INSERT INTO _Categories VALUES ('Item', 0, 0, '', '_Instance_Item'), ('Decoration', 0, 0, '',"
           " '_Instance_Decoration'), ('HotSpot', 0, 0, '', '_Instance_HotSpot');\n" +
           ScriptTablesSql;
}

inline std::string GameSql() {
    const std::string transform =
        "X'0000803F000000000000000000000000000000000000803F000000000000000000000000000000000000803F00000000"
        "00000000000000000000A0400000803F'";
    auto entity = [&](const char* table, int n, const char* level, const char* id, int enabled,
                      const char* model = "") {
        return std::string("INSERT INTO ") + table + " VALUES (" + Blob(E(n)) + ", " + Quote(level) + ", " + Quote(id) +
               ", " + std::to_string(enabled) + ", " + transform + ", 0, " + Quote(model) + ");\n";
    };
    const std::string columns = " (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Q2DEnabled INTEGER, Transform BLOB,"
                                " HotSpotFeeded INTEGER, Q2DGraphics TEXT);\n";
    return "CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY, _Layers TEXT);\n"
           "INSERT INTO _Instance_Levels VALUES ('menu_final', ''), ('credits', ''), ('A', ''), ('B', '');\n"
           "CREATE TABLE _Instance_Item" + columns + "CREATE TABLE _Instance_Decoration" + columns +
           "CREATE TABLE _Instance_HotSpot" + columns + entity("_Instance_Item", 1, "A", "a1", 1, "pic") +
           entity("_Instance_Item", 2, "A", "a2", 0) + entity("_Instance_Decoration", 3, "A", "d1", 1) +
           entity("_Instance_HotSpot", 4, "A", "h1", 1) + entity("_Instance_Item", 5, "B", "b1", 1) +
           "CREATE TABLE _Instance_Trigger (TaskGUID BLOB PRIMARY KEY ON CONFLICT REPLACE, Name TEXT, _Level TEXT,"
           " TriggerCategory TEXT, Repeat INTEGER, AlwaysRunning INTEGER, ConditionBlock BLOB, ConditionRef BLOB,"
           " StatementBlock BLOB, StatementRef BLOB, State TEXT, CurrentAction TEXT);\n"
           "CREATE TABLE _Instance_Task (Guid BLOB PRIMARY KEY ON CONFLICT REPLACE, Name TEXT, Text TEXT, EasyText TEXT,"
           " Children TEXT, State TEXT);\n"
           "CREATE TABLE _Instance_Counters (Guid BLOB PRIMARY KEY ON CONFLICT REPLACE, Name TEXT, Value INTEGER,"
           " Maximum INTEGER);\n";
}

/// The blueprints of the test categories, plus `extra` entries of a test's own categories.
inline std::string Blueprints(const std::string& extra = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BluePrints>\n" + extra +
           "  <Entity type=\"Item\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/>"
           "<Property type=\"Q2DGraphicsFeature::Q2DGraphicsProperty\"/></Entity>\n"
           "  <Entity type=\"Decoration\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/>"
           "<Property type=\"Q2DInputFeature::Q2DInputProperty\"/></Entity>\n"
           "  <Entity type=\"HotSpot\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/></Entity>\n"
           "</BluePrints>\n";
}

// --- the log --------------------------------------------------------------------------------

/// What reached the stand-ins, in order: "<receiver>: <class name>" and a few fields.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
/// Messages that reached the stand-ins, for a closer look.
inline std::vector<RefPtr<Messaging::Message>>& Received() {
    static std::vector<RefPtr<Messaging::Message>> received;
    return received;
}
/// The class name without its namespace, except for actions (sent like messages, some of
/// them with the name of a message class).
inline std::string ShortName(const Core::RefCounted* object) {
    const std::string name = object->GetTypeRecord()->GetName().AsCharPtr();
    if (name.compare(0, 9, "Actions::") == 0) return name;
    const size_t at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
}
inline void Record(const std::string& receiver, const RefPtr<Messaging::Message>& msg, const std::string& detail = "") {
    Log().push_back(receiver + ": " + ShortName(msg.Get()) + (detail.empty() ? "" : " " + detail));
    Received().push_back(msg);
}

/// Registers a stand-in's record under a partner's name, unless a real class has it.
inline void RegisterAs(Rtti* rtti, const char* name, const char (&fourcc)[5]) {
    if (!Factory::Instance()->ClassExists(name)) Core::RegisterWithFactory(rtti, name, FourCC(fourcc));
}

// --- entity properties ----------------------------------------------------------------------

/// Records the scene and script messages that reach its entity.
class Recorder : public Game::Property {
    VANTRIS_DECLARE_CLASS(Recorder)

    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DGraphicsFeature::SetVisibilityMsg::Id);
        RegisterMessage(Q2DGraphicsFeature::SetPosition::Id);
        RegisterMessage(Q2DGraphicsFeature::Blend::Id);
        RegisterMessage(Q2DGraphicsFeature::Move::Id);
        RegisterMessage(Q2DGraphicsFeature::Rotate::Id);
        RegisterMessage(Q2DGraphicsFeature::StopAnimation::Id);
        RegisterMessage(Q2DGraphicsFeature::SetRenderPriority::Id);
        RegisterMessage(Q2DInputFeature::Clicked::Id);
        RegisterMessage(Actions::SetEnable::Id);
        RegisterMessage(Actions::SetVisible::Id);
        RegisterMessage(Actions::SetPosition::Id);
        RegisterMessage(Q2DGameFeature::SetMovableState::Id);
        RegisterMessage(Q2DGraphicsFeature::SetVideo::Id);
        RegisterMessage(Q2DGraphicsFeature::PauseVideo::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        std::string detail;
        if (msg->CheckId(Q2DGraphicsFeature::SetVisibilityMsg::Id)) {
            auto* m = static_cast<Q2DGraphicsFeature::SetVisibilityMsg*>(msg.Get());
            detail = std::string(m->visible ? "show" : "hide") + (m->faded ? " faded" : "");
        } else if (msg->CheckId(Actions::SetEnable::Id)) {
            detail = static_cast<Actions::SetEnable*>(msg.Get())->state ? "on" : "off";
        }
        Record(GetEntity()->GetString(Attr::Id).AsCharPtr(), msg, detail);
    }
};

/// The model of a1: a 100 by 50 picture at (10, 20) showing the whole texture, corners 0
/// and 1 on top, 2 below 0 and 3 below 1.
inline std::string PictureModel() {
    const float points[4][3] = {{10, 20, 0}, {110, 20, 0}, {10, 70, 0}, {110, 70, 0}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    return Qmdl::Writer().Header().NodeBegin("pic").Colour(1, 1, 1, 1).Points(points).Uvs(uvs).NodeEnd().Bytes();
}

// --- partner stand-ins -----------------------------------------------------------------------

/// A manager that records every message handed to it.
class RecordingManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(RecordingManager)
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        Record(label.empty() ? ShortName(this) : label, msg);
        Game::Manager::HandleMessage(msg);
    }
    std::string label;
};

class FakeInventory : public RecordingManager, public Script::InventoryPartner {
    VANTRIS_DECLARE_CLASS(FakeInventory)
    bool HasItem(const Guid& item) const override { return items.count(item.AsString().AsCharPtr()) > 0; }
    void RemoveItem(const Guid& item) override {
        Log().push_back(std::string("FakeInventory: RemoveItem ") + item.AsString().AsCharPtr());
        items.erase(item.AsString().AsCharPtr());
    }
    void TakeItem(const RefPtr<Game::Entity>& entity) override {
        Log().push_back(std::string("FakeInventory: TakeItem ") + entity->GetString(Attr::Id).AsCharPtr());
        items.insert(entity->GetGuid(Attr::Guid).AsString().AsCharPtr());
    }
    std::set<std::string> items;
};

class FakeInterface : public RecordingManager, public Script::InterfacePartner {
    VANTRIS_DECLARE_CLASS(FakeInterface)
    bool IsLoadScreenShown() const override { return loadScreen; }
    bool IsCheatsEnabled() const override { return cheats; }
    bool IsPauseScreenShown() const override { return pauseScreen; }
    bool loadScreen = false;
    bool pauseScreen = false;
    bool cheats = false;
};

class FakeMessages : public RecordingManager, public Script::MessageWindowPartner {
    VANTRIS_DECLARE_CLASS(FakeMessages)
    int32_t ShowMessageAt(const Guid& text, const float2& at, const String& tail, const String& category) override {
        char line[256];
        std::snprintf(line, sizeof(line), "FakeMessages: ShowMessageAt %s (%g, %g) '%s' '%s'", text.AsString().AsCharPtr(),
                      double(at.x()), double(at.y()), tail.AsCharPtr(), category.AsCharPtr());
        Log().push_back(line);
        if (refuse) return -1;
        current = ++lastNumber;
        currentText = text;
        return current;
    }
    int32_t ShowMessage(const Guid& text, float) override {
        Log().push_back(std::string("FakeMessages: ShowMessage ") + text.AsString().AsCharPtr());
        if (refuse) return -1;
        current = ++lastNumber;
        currentText = text;
        return current;
    }
    bool IsMessageClosed(int32_t number) const override { return current == -1 || current > number; }
    void CloseCurrentMessage() override {
        Log().push_back("FakeMessages: CloseCurrentMessage");
        if (current != -1) current = -1;
        currentText = Guid();
    }
    Guid GetCurrentTextId() const override { return currentText; }
    int32_t current = -1;
    Guid currentText;
    int32_t lastNumber = 0;
    bool refuse = false;
};

class FakeMiniGames : public RecordingManager, public Script::MiniGamesPartner {
    VANTRIS_DECLARE_CLASS(FakeMiniGames)
    void StartMiniGame(const String& name) override { Log().push_back(std::string("FakeMiniGames: Start ") + name.AsCharPtr()); }
    void FinishMiniGame(const String& name) override { Log().push_back(std::string("FakeMiniGames: Finish ") + name.AsCharPtr()); }
    void AddListener(Conditions::Condition* c) override { listeners.push_back(c); }
    void RemoveListener(Conditions::Condition* c) override {
        for (size_t i = 0; i < listeners.size(); i++) {
            if (listeners[i].Get() == c) {
                listeners.erase(listeners.begin() + long(i));
                return;
            }
        }
    }
    int32_t GetGameState(const String& name) const override {
        auto it = states.find(name.AsCharPtr());
        return it == states.end() ? -1 : it->second;
    }
    int32_t CountGamesOfLevel(const String& level) const override {
        auto it = gamesOfLevel.find(level.AsCharPtr());
        return it == gamesOfLevel.end() ? 0 : it->second;
    }
    /// Records the message; a UseItemInMinigame for a refused item Guid is answered "no".
    bool SendToFirstGameOfLevel(const String& level, const RefPtr<Messaging::Message>& msg) override {
        if (CountGamesOfLevel(level) == 0) return false;
        Record("FakeMiniGames: first game", msg);
        if (msg->CheckId(Q2DGameFeature::UseItemInMinigame::Id)) {
            auto* use = static_cast<Q2DGameFeature::UseItemInMinigame*>(msg.Get());
            if (refusedItems.count(use->itemGuid.AsString().AsCharPtr()) > 0) use->canUse = false;
        }
        return true;
    }
    bool IsDropKeptByGame() const override { return dropKept; }
    bool IsDropHandledByGame() const override { return dropHandled; }
    /// Hands a button click to the listeners, as the mini-games manager does.
    void Tell(const RefPtr<Messaging::Message>& msg) {
        for (size_t i = 0; i < listeners.size(); i++) listeners[i]->HandleMessage(msg);
    }
    std::vector<RefPtr<Conditions::Condition>> listeners;
    std::map<std::string, int32_t> states;
    std::map<std::string, int32_t> gamesOfLevel;
    std::set<std::string> refusedItems;
    bool dropKept = false;
    bool dropHandled = false;
};

class FakeLevels : public RecordingManager, public Script::LevelsPartner {
    VANTRIS_DECLARE_CLASS(FakeLevels)
    static bool Take(bool& flag) {
        const bool value = flag;
        flag = false;
        return value;
    }
    bool TakeIdleFlag() override { return Take(idle); }
    bool TakeDontClickFlag() override { return Take(dontClick); }
    bool TakeEmptyClickFlag() override { return Take(emptyClick); }
    String GetLevelTextures(const String& level) const override {
        auto it = textures.find(level.AsCharPtr());
        return it == textures.end() ? String("no textures") : String(it->second.c_str());
    }
    bool idle = false;
    bool dontClick = false;
    bool emptyClick = false;
    std::map<std::string, std::string> textures;
};

class FakeTexts : public RecordingManager, public Script::TextsPartner {
    VANTRIS_DECLARE_CLASS(FakeTexts)
    String GetLocalisation() override {
        String copy(locale.c_str());
        return copy;
    }
    void LoadLocalisation() override { Log().push_back("FakeTexts: LoadLocalisation"); }
    const String& GetText(const Guid&) const override { return notFound; }
    String GetNotFoundText() const override { return notFound; }
    std::string locale = "En";
    String notFound = "!TEXT ID NOT FOUND!";
};

class FakeConfig : public ConfigManagerBase {
    VANTRIS_DECLARE_CLASS(FakeConfig)
    bool HasAttr(const String& section, const String& attr) const override {
        return values.count(std::string(section.AsCharPtr()) + "/" + attr.AsCharPtr()) > 0;
    }
    String GetString(const String& section, const String& attr) const override {
        return String(values.at(std::string(section.AsCharPtr()) + "/" + attr.AsCharPtr()).c_str());
    }
    std::map<std::string, std::string> values;
};

/// The widget manager and the UI renderer's textures: services the scripts find by name.
class FakeServices : public Core::RefCounted, public Script::WidgetPartner, public Script::TexturePartner {
    VANTRIS_DECLARE_CLASS(FakeServices)
    FakeServices() : widgets(Messaging::Dispatcher::Create()) {}
    Messaging::Dispatcher* GetWidgetDispatcher() override { return widgets.Get(); }
    void SetInputOn(bool on) override { Log().push_back(std::string("FakeServices: widget input ") + (on ? "on" : "off")); }
    void PreloadTexture(const String& name) override { Log().push_back(std::string("FakeServices: preload ") + name.AsCharPtr()); }
    void UnloadTexture(const String& name) override { Log().push_back(std::string("FakeServices: unload ") + name.AsCharPtr()); }
    RefPtr<Messaging::Dispatcher> widgets;
};

// --- the fixture ------------------------------------------------------------------------------

inline void RegisterPartnerNames();

class ScriptWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPartnerNames();
        home_ = temp_.File("home");
        data_ = temp_.File("data");
        std::filesystem::create_directories(data_);
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        Log().clear();
        Received().clear();
    }
    void TearDown() override {
        Stop();
        Log().clear();
        Received().clear();
        unsetenv("VANTRIS_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    /// Writes the content (the base tables plus these rows) and starts a game in level A.
    void Start(const std::string& staticRows, const std::string& gameRows, const std::string& level = "A",
               bool withPartners = false) {
        std::filesystem::create_directories(home_ + "/export/db");
        std::filesystem::remove(home_ + "/export/db/static.db4");
        std::filesystem::remove(home_ + "/export/db/game.db4");
        TestSupport::WriteBytes(home_ + "/export_win32/q2dmodels/levels/pic.qmdl", PictureModel());
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/static.db4", StaticSql() + staticRows), "");
        ASSERT_EQ(DbTest::Sqlite(home_ + "/export/db/game.db4", GameSql() + gameRows), "");
        TestSupport::WriteBytes(home_ + "/export_win32/system/blueprints.xml", Blueprints(extraBlueprints));
        Launch();
        if (withPartners) AttachPartners();
        ASSERT_TRUE(baseUnit_->NewGame(level.c_str()));
    }
    /// The servers and units, without a world.
    void Launch() {
        ioServer_ = IO::IoServer::Create();
        UserProfile::SetAppIdentity("Tamblix", "QuarvelWorld");
        gameServer_ = Game::GameServer::Create();
        gameServer_->Open();
        baseUnit_ = BaseGameFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(baseUnit_.Get());
        sceneUnit_ = Q2DGraphicsFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(sceneUnit_.Get());
        partnerUnit_ = FeatureUnit::Create();
        gameServer_->AttachFeatureUnit(partnerUnit_.Get());
        scriptUnit_ = ScriptFeatureUnit::Create();
        gameServer_->AttachFeatureUnit(scriptUnit_.Get());
        // Stands in for the 2D game unit, whose managers come from the blueprints.
        storyUnit_ = FeatureUnit::Create();
        gameServer_->AttachFeatureUnit(storyUnit_.Get());
        // Counters first: conditions built when the triggers are activated listen to them.
        storyUnit_->AttachManager(CounterManager::Create());
        storyUnit_->AttachManager(TasksManager::Create());
        storyUnit_->AttachManager(TriggersManager::Create());
    }
    /// Saves and unloads the world and takes everything down.
    void Stop() {
        if (!gameServer_) return;
        baseUnit_->CleanupWorld();
        Script::Partners::UnregisterService("UIManager");
        Script::Partners::UnregisterService("UIRenderer");
        Script::Partners::UnregisterService("SoundManager");
        Script::Partners::UnregisterService("CursorManager");
        gameServer_->Close();
        gameServer_ = nullptr;
        if (inputServer) inputServer->Close();
        inputServer = nullptr;
        baseUnit_ = nullptr;
        sceneUnit_ = nullptr;
        scriptUnit_ = nullptr;
        storyUnit_ = nullptr;
        partnerUnit_ = nullptr;
        ioServer_ = nullptr;
        inventory = nullptr;
        interface = nullptr;
        messages = nullptr;
        miniGames = nullptr;
        levels = nullptr;
        input = nullptr;
        texts = nullptr;
        config = nullptr;
        sound = nullptr;
        cursor = nullptr;
        services = nullptr;
    }
    /// A restart of the game on the saved world (a continue into the level it was in).
    void Restart(const std::string& level, bool withPartners = false) {
        Stop();
        Launch();
        if (withPartners) AttachPartners();
        ASSERT_TRUE(baseUnit_->LoadProfileWorld());
        baseUnit_->SetLevelToSwitch(level.c_str());
        SwitchNow();
    }
    /// Performs a pending level switch at once.
    void SwitchNow() {
        for (int i = 0; i < BaseGameFeatureUnit::SwitchWaitFrames + 2 && !baseUnit_->GetLevelToSwitch().IsEmpty(); i++) {
            baseUnit_->OnEndFrame();
        }
    }

    /// Every partner stand-in attached (before the world's level is loaded when conditions
    /// must find them at activation: call it before Start's level is set up, or reload).
    void AttachPartners() {
        inventory = FakeInventory::Create();
        interface = FakeInterface::Create();
        messages = FakeMessages::Create();
        miniGames = FakeMiniGames::Create();
        levels = FakeLevels::Create();
        input = Q2DInputManager::Create();
        texts = FakeTexts::Create();
        config = FakeConfig::Create();
        sound = RecordingManager::Create();
        sound->label = "sound";
        cursor = RecordingManager::Create();
        cursor->label = "cursor";
        for (Game::Manager* m : std::initializer_list<Game::Manager*>{inventory.Get(), interface.Get(), messages.Get(),
                                                                      miniGames.Get(), levels.Get(), input.Get(),
                                                                      texts.Get(), config.Get()}) {
            partnerUnit_->AttachManager(m);
        }
        services = FakeServices::Create();
        Script::Partners::RegisterService("UIManager", services.Get());
        Script::Partners::RegisterService("UIRenderer", services.Get());
        inputServer = Input::InputServer::Create();
        inputServer->Open();
        Script::Partners::RegisterService("SoundManager", sound.Get());
        Script::Partners::RegisterService("CursorManager", cursor.Get());
    }

    /// One frame of the script system with `seconds` of game time.
    void Frame(double seconds = 0.1) {
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        if (inputServer) inputServer->BeginFrame();
        TriggersManager::Instance()->OnFrame();
        CounterManager::Instance()->OnFrame();
    }
    void Frames(int count, double seconds = 0.1) {
        for (int i = 0; i < count; i++) Frame(seconds);
    }

    RefPtr<Game::Entity> Entity(int n) const {
        return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Guid::FromString(E(n).c_str())));
    }
    /// The graphics property of item 1 or 2.
    Q2DGraphicsFeature::Q2DGraphicsProperty* Graphics(int n) const {
        return Entity(n)->FindProperty(Q2DGraphicsFeature::Q2DGraphicsProperty::RTTI).Cast<Q2DGraphicsFeature::Q2DGraphicsProperty>().Get();
    }
    /// Steps the entity's animations frame by frame (0.1 s each) until none runs.
    void FinishAnimations(int n) {
        Q2DGraphicsFeature::Q2DGraphicsProperty* graphics = Graphics(n);
        for (int i = 0; i < 1000 && graphics->GetNumAnimations() > 0; i++) {
            GameTimeSource::Instance()->UpdateTime(0.1, ++frameId_);
            graphics->OnBeginFrame();
        }
    }
    /// A key released in this frame, as the window reports it.
    void ReleaseKey(Input::Key::Code key) {
        Input::InputEvent up(Input::InputEvent::KeyUp);
        up.SetKey(key);
        inputServer->PutEvent(up);
    }

    RefPtr<Trigger> FindTrigger(int n) const { return TriggersManager::Instance()->FindTriggerByGuid(Guid::FromString(G(n).c_str())); }
    int32_t State(int n) const { return TriggersManager::Instance()->GetStateByGuid(Guid::FromString(G(n).c_str())); }
    std::string WorldFile() const { return data_ + "/Tamblix/QuarvelWorld/player_1/world.db4"; }
    /// SQL on the saved world while the game keeps it closed (after Stop).
    std::string Sql(const std::string& sql) const { return DbTest::Sqlite(WorldFile(), sql); }
    /// The log entries that start with the prefix.
    static std::vector<std::string> LogOf(const std::string& prefix) {
        std::vector<std::string> entries;
        for (const std::string& entry : Log()) {
            if (entry.compare(0, prefix.size(), prefix) == 0) entries.push_back(entry);
        }
        return entries;
    }

    /// Blueprint entries of a test's own categories (tests of later subsystems' properties).
    std::string extraBlueprints;
    TestSupport::TempDir temp_;
    std::string home_;
    std::string data_;
    int32_t frameId_ = 0;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<BaseGameFeatureUnit> baseUnit_;
    RefPtr<Q2DGraphicsFeatureUnit> sceneUnit_;
    RefPtr<FeatureUnit> partnerUnit_;
    RefPtr<ScriptFeatureUnit> scriptUnit_;
    RefPtr<FeatureUnit> storyUnit_;
    RefPtr<FakeInventory> inventory;
    RefPtr<FakeInterface> interface;
    RefPtr<FakeMessages> messages;
    RefPtr<FakeMiniGames> miniGames;
    RefPtr<FakeLevels> levels;
    RefPtr<Q2DInputManager> input;
    RefPtr<Input::InputServer> inputServer;
    RefPtr<FakeTexts> texts;
    RefPtr<FakeConfig> config;
    RefPtr<RecordingManager> sound;
    RefPtr<RecordingManager> cursor;
    RefPtr<FakeServices> services;
};

}  // namespace ScriptTest

// The stand-ins' class records are in scriptworld.cc.
namespace ScriptTest {

inline const bool kStandInsRegistered = [] {
    Recorder::RegisterClass();
    RecordingManager::RegisterClass();
    FakeInventory::RegisterClass();
    FakeInterface::RegisterClass();
    FakeMessages::RegisterClass();
    FakeMiniGames::RegisterClass();
    FakeLevels::RegisterClass();
    FakeTexts::RegisterClass();
    FakeConfig::RegisterClass();
    FakeServices::RegisterClass();
    return true;
}();

// The partner names go to the stand-ins at the first test's set-up, once every class of the
// program has registered: a real manager linked into the test program keeps its name.
inline void RegisterPartnerNames() {
    static const bool registered = [] {
        RegisterAs(&FakeInventory::RTTI, "InventoryManager", "TIVM");
        RegisterAs(&FakeInterface::RTTI, "InterfaceManager", "TIFM");
        RegisterAs(&FakeMessages::RTTI, "MessageManager", "TMSM");
        RegisterAs(&FakeMiniGames::RTTI, "MiniGamesManager", "TMGG");
        RegisterAs(&FakeLevels::RTTI, "LevelsManager", "TLVM");
        RegisterAs(&FakeTexts::RTTI, "TextsManager", "TTXM");
        RegisterAs(&FakeConfig::RTTI, "ConfigManager", "TCFM");
        return true;
    }();
    (void)registered;
}

}  // namespace ScriptTest
