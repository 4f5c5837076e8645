// The item and hidden-object item properties on the script tests' world: items, a drawer
// (a recorder standing in for a movable) and hidden objects are rows of small categories of
// their own in level A; the stand-in partners record what reaches the interface, inventory,
// mini-games, widget and sound managers, and frames of a fixed game time drive the motion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/entityenableinterest.h"
#include "game/messages/q2dgamefeature/setgohometime.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "properties/q2dhoitemproperty.h"
#include "properties/q2ditemproperty.h"
#include "tests/script/scriptworld.h"

namespace {

using ScriptTest::Blob;
using ScriptTest::E;
using ScriptTest::Log;
using ScriptTest::Quote;

// Items: 70 enabled, 71 disabled, 72 linked to the drawer 80, 73 with an all-zero link, 74
// linked to the drawer 81 that appears later. Hidden objects: 90 coward (100 x 40), 91 coward
// with distance 60, 92 coward with distance 150, 93 draggable, 94 linked to the drawer 80,
// 95 disabled.
enum { Key = 70, Coin = 71, Ring = 72, Zero = 73, Late = 74, Drawer = 80, LateDrawer = 81 };
enum { Coward = 90, Near = 91, Far = 92, Dragged = 93, Linked = 94, Stuck = 95 };

const char* const NilGuid = "00000000-0000-0000-0000-000000000000";

// Builds an SQLite blob literal X'…' from the floats. The four bytes of each float are copied out
// in memory order and written as two uppercase hex digits each, so n floats give 8n hex digits.
// The hex buffer holds two digits and the terminator.
std::string Floats(std::initializer_list<float> values) {
    std::string text = "X'";
    char hex[3];
    for (float value : values) {
        unsigned char bytes[4];
        std::memcpy(bytes, &value, 4);
        for (unsigned char byte : bytes) {
            std::snprintf(hex, sizeof(hex), "%02X", byte);
            text += hex;
        }
    }
    return text + "'";
}
// Lays out a 4 by 4 identity matrix as 16 floats in row order, with x, y and z as the first three
// values of the fourth row. At(10, 20, 1) therefore gives a transform whose position is (10, 20,
// 1).
std::string At(float x, float y, float z) { return Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}); }

// Declares the three categories, each backed by its own instance table. GameRows creates those
// tables and fills them.
const char* const kStatic =
    "INSERT INTO _Categories VALUES ('Loot', 0, 0, '', '_Instance_Loot'), ('Drawer', 0, 0, '', '_Instance_Drawer'),"
    " ('Hidden', 0, 0, '', '_Instance_Hidden');\n";

// Builds the SQL for the instances: the three tables, five loot items, drawer 80 with
// PositionStart 1 and six hidden objects, all in level A. With withLateDrawer set it also adds
// drawer 81.
std::string GameRows(bool withLateDrawer) {
    // Every item sits at (10, 20, 1) with the graphics 'pic'. An empty link becomes SQL NULL; any
    // other link is written as a blob.
    auto loot = [](int n, const char* id, int enabled, const std::string& link) {
        return "INSERT INTO _Instance_Loot VALUES (" + Blob(E(n)) + ", 'A', " + Quote(id) + ", " + At(10, 20, 1) + ", " +
               std::to_string(enabled) + ", 'pic', " + (link.empty() ? std::string("NULL") : Blob(link)) + ");\n";
    };
    // NormalSize is stored as (w, h, 0, 0) and the transform on z 2. enabled defaults to 1, so of
    // the six rows only Stuck passes 0.
    auto hidden = [](int n, const char* id, float x, float y, float w, float h, int coward, int distance,
                     int draggable, const std::string& link, int enabled = 1) {
        return "INSERT INTO _Instance_Hidden VALUES (" + Blob(E(n)) + ", 'A', " + Quote(id) + ", " + At(x, y, 2) + ", " +
               Floats({w, h, 0, 0}) + ", " + std::to_string(coward) + ", " + std::to_string(distance) + ", " +
               std::to_string(draggable) + ", " + (link.empty() ? std::string("NULL") : Blob(link)) + ", " +
               std::to_string(enabled) + ");\n";
    };
    std::string rows =
        "CREATE TABLE _Instance_Loot (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, Q2DEnabled INTEGER,"
        " Q2DGraphics TEXT, Link BLOB);\n"
        "CREATE TABLE _Instance_Drawer (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, PositionStart INTEGER);\n"
        "CREATE TABLE _Instance_Hidden (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, NormalSize BLOB,"
        " Coward INTEGER, CowardDistance INTEGER, Draggable INTEGER, Link BLOB, Q2DEnabled INTEGER);\n" +
        loot(Key, "key", 1, "") + loot(Coin, "coin", 0, "") + loot(Ring, "ring", 1, E(Drawer)) +
        loot(Zero, "zero", 1, NilGuid) + loot(Late, "late", 1, E(LateDrawer)) +
        "INSERT INTO _Instance_Drawer VALUES (" + Blob(E(Drawer)) + ", 'A', 'drawer', 1);\n" +
        hidden(Coward, "coward", 300, 300, 100, 40, 1, 0, 0, "") + hidden(Near, "near", 300, 300, 100, 40, 1, 60, 0, "") +
        hidden(Far, "far", 300, 300, 100, 40, 1, 150, 0, "") + hidden(Dragged, "dragged", 500, 100, 50, 50, 0, 0, 1, "") +
        hidden(Linked, "linked", 600, 100, 50, 50, 0, 0, 0, E(Drawer)) +
        hidden(Stuck, "stuck", 700, 100, 50, 50, 0, 0, 0, "", 0);
    // Drawer 81 goes into level B while StartWorld starts level A.
    // LinkToAnEntityNotThereYetIsSoughtEveryFrame relies on this and expects Late's link to stay
    // unattached.
    if (withLateDrawer) rows += "INSERT INTO _Instance_Drawer VALUES (" + Blob(E(LateDrawer)) + ", 'B', 'late', 0);\n";
    return rows;
}

// Hears the drops that reach the widget manager's dispatcher.
class DropListener : public Messaging::Port {
public:
    // Adds StopDrag to the accepted messages before the base registration runs. The test calls
    // this itself before attaching the port.
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::StopDrag::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    // Takes every handled message to be the StopDrag registered above and keeps the dropped
    // object's guid.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        dropped.push_back(static_cast<Q2DInputFeature::StopDrag*>(msg.Get())->guid);
    }
    // Guids in the order the drops arrived.
    std::vector<Guid> dropped;
};

class ItemsTest : public ScriptTest::ScriptWorldTest {
protected:
    // Each category's blueprint carries a Recorder property, whose lines such as "key: Clicked"
    // make up Log(). Loot adds the item property under test and Hidden adds the hidden-object item
    // property.
    void SetUp() override {
        ScriptWorldTest::SetUp();
        extraBlueprints =
            "  <Entity type=\"Loot\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/>"
            "<Property type=\"Q2DGameFeature::Q2DItemProperty\"/></Entity>\n"
            "  <Entity type=\"Drawer\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/></Entity>\n"
            "  <Entity type=\"Hidden\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/>"
            "<Property type=\"Q2DGameFeature::Q2DHOItemProperty\"/></Entity>\n";
    }
    // Starts level A with the rows, then clears the log so that a test sees only what follows
    // start-up.
    void StartWorld(bool withLateDrawer = false) {
        Start(kStatic, GameRows(withLateDrawer), "A", true);
        Log().clear();
    }

    // The guid that E(n) spells for entity number n.
    static Guid G(int n) { return Guid::FromString(E(n).c_str()); }
    // Delivers the message to the dispatcher of entity n itself.
    void Send(int n, const RefPtr<Messaging::Message>& msg) const { Entity(n)->GetDispatcher()->HandleMessage(msg); }
    template <class T>
    void Send(int n, const RefPtr<T>& msg) const {
        // Upcasts a typed message, so callers can pass RefPtr<Clicked> and the like.
        Send(n, msg.template Cast<Messaging::Message>());
    }
    // The click is sent to entity n, but its guid field names target. Click(n, n) is an ordinary
    // click; any other target tests that a property ignores clicks meant for another entity.
    void Click(int n, int target) const {
        RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
        click->guid = G(target);
        Send(n, click);
    }
    void Click(int n) const { Click(n, n); }
    // Carries n's own guid. In these tests state false disables and hides the drawer's linked
    // items, and true enables and shows them.
    void MovableState(int n, bool state) const {
        RefPtr<Q2DGameFeature::SetMovableState> msg = Q2DGameFeature::SetMovableState::Create();
        msg->entityGuid = G(n);
        msg->state = state;
        Send(n, msg);
    }
    /// One frame of `seconds`: the input server's events, then the begin-frame pass of the
    /// listed entities.
    void Step(std::initializer_list<int> entities, double seconds = 0.1) {
        // Time is advanced first, with a new frame id on each call, so the begin-frame pass below
        // sees this frame's elapsed seconds. The input server begins its frame before the queued
        // events go in, so positions and keys from MouseAt and PressKey are current when the
        // entities run.
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        inputServer->BeginFrame();
        for (const Input::InputEvent& event : pending) inputServer->PutEvent(event);
        pending.clear();
        for (int n : entities) {
            RefPtr<Game::Entity> entity = Entity(n);
            // Entities that are absent are skipped, so a list may name an entity that was never
            // loaded.
            if (entity.IsValid()) entity->OnBeginFrame();
        }
    }
    // Queues an absolute mouse move for the next Step. The coward tests give it the same pixel
    // coordinates as the entities' transforms.
    void MouseAt(float x, float y) {
        Input::InputEvent move(Input::InputEvent::MouseMove);
        move.SetAbsMousePos(float2(x, y));
        move.SetFlag(true);
        pending.push_back(move);
    }
    // Queues a whole key press, down then up, inside one frame.
    void PressKey(Input::Key::Code key) {
        Input::InputEvent down(Input::InputEvent::KeyDown);
        down.SetKey(key);
        pending.push_back(down);
        Input::InputEvent up(Input::InputEvent::KeyUp);
        up.SetKey(key);
        pending.push_back(up);
    }
    float4 Position(int n) const { return Entity(n)->GetMatrix44(Attr::Transform).get_position(); }
    // Replaces the whole transform with an identity one at (x, y, 2). z 2 is the layer that
    // GameRows gives the hidden objects.
    void MoveTo(int n, float x, float y) const {
        matrix44 m;
        m.set_position(float4(x, y, 2, 1));
        Entity(n)->SetMatrix44(Attr::Transform, m);
    }
    // A raw pointer to n's hidden-object property. It stays usable only while the entity holds
    // that property.
    Q2DGameFeature::Q2DHOItemProperty* Hidden(int n) const {
        return Entity(n)->FindProperty(Q2DGameFeature::Q2DHOItemProperty::RTTI).Cast<Q2DGameFeature::Q2DHOItemProperty>().Get();
    }
    /// Input events of the next frame.
    std::vector<Input::InputEvent> pending;
};

using Strings = std::vector<std::string>;

// The item's own recorder logs the click first, then the interface hears it, then the found sound
// starts, and last the inventory takes the item.
TEST_F(ItemsTest, ClickOnEnabledItemTellsInterfaceThenPlaysFoundSoundThenTakesIt) {
    StartWorld();
    Click(Key);
    EXPECT_EQ(Log(), (Strings{"key: Clicked", "FakeInterface: Clicked", "sound: StartEffect",
                              "FakeInventory: TakeItem key"}));
    // Received() keeps the messages in log order, so index 2 is the StartEffect.
    auto* effect = static_cast<Q2DGameFeature::StartEffect*>(ScriptTest::Received()[2].Get());
    EXPECT_STREQ(effect->name.AsCharPtr(), "item_found");
    EXPECT_TRUE(inventory->HasItem(G(Key)));
}

TEST_F(ItemsTest, ConfiguredSoundsReplaceTheBuiltInNames) {
    StartWorld();
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured);
        // Cleared on each pass, so the first pass runs with the built-in names.
        config->values.clear();
        if (configured) {
            config->values["sounds/part_found_effect"] = "chime";
            config->values["sounds/empty_click"] = "thud";
        }
        ScriptTest::Received().clear();
        // Coin is disabled and gives the empty-click sound; Key is enabled and gives the found
        // sound, in that order. Key has been taken on the first pass, yet the second pass still
        // expects its found sound.
        Click(Coin);
        Click(Key);
        std::vector<std::string> names;
        for (const auto& msg : ScriptTest::Received()) {
            if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
                names.push_back(static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
            }
        }
        EXPECT_EQ(names, configured ? (Strings{"thud", "chime"}) : (Strings{"click_empty_2", "item_found"}));
    }
}

TEST_F(ItemsTest, ClickOnDisabledItemOnlyPlaysTheEmptyClick) {
    StartWorld();
    Click(Coin);
    EXPECT_EQ(Log(), (Strings{"coin: Clicked", "sound: StartEffect"}));
    EXPECT_FALSE(inventory->HasItem(G(Coin)));
}

TEST_F(ItemsTest, ClickForAnotherEntityChangesNothing) {
    StartWorld();
    // Step first, so that Ring attaches its link. The log is then cleared to drop the disable and
    // hide that attaching produced.
    Step({Ring});
    Log().clear();
    // Both clicks name another entity, so only the recorders log them.
    Click(Key, Coin);
    Click(Ring, Key);
    EXPECT_EQ(Log(), (Strings{"key: Clicked", "ring: Clicked"}));
}

TEST_F(ItemsTest, ItemFollowsItsMovable) {
    StartWorld();
    Step({Ring});
    // Attachment happens in the begin-frame pass, not at activation.
    ASSERT_TRUE(Entity(Ring)->FindProperty(Q2DGameFeature::Q2DItemProperty::RTTI).Cast<ItemPropertyBase>()->IsLinkAttached());
    // The drawer is at its start position: the ring is disabled and hidden.
    EXPECT_EQ(Log(), (Strings{"ring: Actions::SetEnable off", "ring: SetVisibilityMsg hide"}));

    // Opening the drawer: its click reaches the ring after the drawer's own properties.
    Log().clear();
    // The drawer carries only a Recorder, so a click does not flip its PositionStart. The test
    // sets it, and the ring follows the drawer's state when it hears the drawer's click.
    Entity(Drawer)->SetBool(Attr::PositionStart, false);
    Click(Drawer);
    EXPECT_EQ(Log(), (Strings{"drawer: Clicked", "ring: Actions::SetEnable on", "ring: SetVisibilityMsg show"}));

    Log().clear();
    MovableState(Drawer, false);
    EXPECT_EQ(Log(), (Strings{"drawer: SetMovableState", "ring: Actions::SetEnable off", "ring: SetVisibilityMsg hide"}));

    // Attached once only.
    Log().clear();
    // A second begin-frame pass logs nothing, so the link is not attached again.
    Step({Ring});
    EXPECT_TRUE(Log().empty());
}

TEST_F(ItemsTest, AllZeroLinkIsNoLink) {
    StartWorld();
    // Zero's link is the nil guid. Its SetMovableState is logged by its recorder and nothing else
    // follows.
    Step({Zero});
    MovableState(Zero, true);
    EXPECT_EQ(Log(), (Strings{"zero: SetMovableState"}));
}

TEST_F(ItemsTest, LinkToAnEntityNotThereYetIsSoughtEveryFrame) {
    StartWorld(true);
    // Two frames with the drawer absent log nothing, and the link remains unattached.
    Step({Late});
    Step({Late});
    EXPECT_TRUE(Log().empty());
    auto* item = Entity(Late)->FindProperty(Q2DGameFeature::Q2DItemProperty::RTTI).Cast<ItemPropertyBase>().Get();
    EXPECT_FALSE(item->IsLinkAttached());
}

TEST_F(ItemsTest, MiniGameLevelKeepsTheItemsVisibility) {
    StartWorld();
    // With a mini-game counted on level A, the item neither shows nor hides when the drawer
    // changes state.
    miniGames->gamesOfLevel["A"] = 1;
    Step({Ring});
    MovableState(Drawer, true);
    EXPECT_EQ(Log(), (Strings{"drawer: SetMovableState"}));
}

TEST_F(ItemsTest, CheatKeyTakesEveryEnabledDrawnItem) {
    StartWorld();
    for (bool cheats : {false, true}) {
        SCOPED_TRACE(cheats);
        interface->cheats = cheats;
        Log().clear();
        PressKey(Input::Key::I);
        Step({Key, Coin});
        EXPECT_EQ(ScriptWorldTest::LogOf("FakeInventory"), cheats ? Strings{"FakeInventory: TakeItem key"} : Strings{});
    }
}

// --- hidden-object items ----------------------------------------------------------------------

TEST_F(ItemsTest, CowardFleesWithinTheRadiusUpToTheLeash) {
    StartWorld();
    // Centre (350, 320); R = 1.5 * (50 + sqrt 50) = 85.6, leash 100.6, speed 200.
    MouseAt(350, 320 + 86);
    Step({Coward});
    EXPECT_EQ(Position(Coward).y(), 300.0f) << "the cursor is outside the radius";

    // 85 below lies inside R, so the object flees.
    MouseAt(350, 320 + 85);
    Step({Coward});
    // 0.1 s x 200 px/s, full speed at home, straight up.
    EXPECT_FLOAT_EQ(Position(Coward).x(), 300.0f);
    EXPECT_NEAR(Position(Coward).y(), 280.0f, 1e-3);

    // Fleeing slows to a stop at the leash.
    for (int i = 0; i < 200; i++) {
        const float4 t = Position(Coward);
        // Holds the cursor 40 pixels below the object's current centre (its corner plus 50, 20) on
        // every frame. The cursor stays inside R, and fleeing goes on until the leash holds the
        // object.
        MouseAt(t.x() + 50, t.y() + 20 + 40);
        Step({Coward});
    }
    // R plus 15, the 100.6 of the comment above. The object comes close to it but never passes it.
    const float leash = 1.5f * (50.0f + std::sqrt(50.0f)) + 15.0f;
    EXPECT_NEAR(300.0f - Position(Coward).y(), leash, 0.5f);
    EXPECT_LE(300.0f - Position(Coward).y(), leash);
}

TEST_F(ItemsTest, CowardDistanceSetsLeashAndSpeeds) {
    StartWorld();
    struct Case {
        int entity;
        float fleeStep;
    } cases[] = {{Near, 12.0f}, {Far, 20.0f}};  // 2 x 60 = 120 px/s; 2 x 150 capped at 200
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        // Each case is a separate object starting at home, with the cursor 30 pixels below its
        // centre.
        MouseAt(350, 320 + 30);
        Step({c.entity});
        EXPECT_NEAR(300.0f - Position(c.entity).y(), c.fleeStep, 1e-3);
    }
    // Near stops 60 pixels from home.
    for (int i = 0; i < 300; i++) {
        const float4 t = Position(Near);
        // 30 below the moving centre on each frame. 300 frames are more than enough to reach a
        // 60-pixel leash at 12 pixels a frame.
        MouseAt(t.x() + 50, t.y() + 20 + 30);
        Step({Near});
    }
    EXPECT_NEAR(300.0f - Position(Near).y(), 60.0f, 0.5f);
    // With the cursor far away it walks home at 60 px/s and lands exactly on home.
    const float away = 300.0f - Position(Near).y();
    // The cursor is far off, so the object walks home. One 0.1 s frame at 60 px/s covers 6 pixels.
    MouseAt(900, 700);
    Step({Near});
    EXPECT_NEAR(300.0f - Position(Near).y(), away - 6.0f, 1e-3);
    // About 60 pixels at 6 a frame take 10 frames, so 20 frames leave the object snapped exactly
    // onto (300, 300).
    for (int i = 0; i < 20; i++) Step({Near});
    EXPECT_EQ(Position(Near).x(), 300.0f);
    EXPECT_EQ(Position(Near).y(), 300.0f);
}

TEST_F(ItemsTest, ReturnStepThatWouldOvershootSnapsToHome) {
    StartWorld();
    MoveTo(Coward, 300, 295);  // 5 pixels from home, a step is 20
    // The cursor is far away, so the object only returns home.
    MouseAt(900, 700);
    Step({Coward});
    EXPECT_EQ(Position(Coward).x(), 300.0f);
    EXPECT_EQ(Position(Coward).y(), 300.0f);
}

TEST_F(ItemsTest, CowardStandsStillWhilePausedOrScreensAreUp) {
    StartWorld();
    // 20 pixels below the centre, inside R. The first Step moves the object and MoveTo puts it
    // back, so any later motion would show in y.
    MouseAt(350, 340);
    Step({Coward});
    MoveTo(Coward, 300, 300);
    interface->pauseScreen = true;
    Step({Coward});
    interface->pauseScreen = false;
    interface->loadScreen = true;
    Step({Coward});
    interface->loadScreen = false;
    GameTimeSource::Instance()->Pause();
    Step({Coward});
    GameTimeSource::Instance()->Continue();
    EXPECT_EQ(Position(Coward).y(), 300.0f);
    // Cursor exactly on the centre: no direction, no invalid position.
    MouseAt(350, 320);
    Step({Coward});
    EXPECT_EQ(Position(Coward).y(), 300.0f);
}

TEST_F(ItemsTest, DroppedObjectFliesHomeAndIsDraggableAgainOnlyAfterItsAnimation) {
    StartWorld();
    // The drop is 20 pixels right of and 40 below home. The flight goes back to (500, 100) in 0.3
    // s, and Draggable is off until it lands.
    MoveTo(Dragged, 520, 140);
    Send(Dragged, Q2DInputFeature::StopDrag::Create());
    EXPECT_FALSE(Entity(Dragged)->GetBool(Attr::Draggable));
    EXPECT_EQ(Log(), (Strings{"dragged: SetPosition", "FakeMiniGames: StopDrag"}));
    // The SetPosition is the first message logged.
    auto* fly = static_cast<Q2DGraphicsFeature::SetPosition*>(ScriptTest::Received()[0].Get());
    EXPECT_EQ(fly->start.x(), 520.0f);
    EXPECT_EQ(fly->start.y(), 140.0f);
    EXPECT_EQ(fly->end.x(), 500.0f);
    EXPECT_EQ(fly->end.y(), 100.0f);
    EXPECT_FLOAT_EQ(fly->time, 0.3f);
    EXPECT_EQ(fly->animationId, Hidden(Dragged)->GetGoHomeAnimation());

    RefPtr<Q2DGraphicsFeature::AnimationFinished> other = Q2DGraphicsFeature::AnimationFinished::Create();
    // A freshly generated id is not the go-home animation, so Draggable stays false.
    other->animationId.Generate();
    Send(Dragged, other);
    EXPECT_FALSE(Entity(Dragged)->GetBool(Attr::Draggable));
    RefPtr<Q2DGraphicsFeature::AnimationFinished> arrived = Q2DGraphicsFeature::AnimationFinished::Create();
    arrived->animationId = fly->animationId;
    Send(Dragged, arrived);
    EXPECT_TRUE(Entity(Dragged)->GetBool(Attr::Draggable));

    RefPtr<Q2DGameFeature::SetGoHomeTime> slow = Q2DGameFeature::SetGoHomeTime::Create();
    slow->time = 1.5f;
    // Changes the flight time that later drops use.
    Send(Dragged, slow);
    EXPECT_FLOAT_EQ(Hidden(Dragged)->GetGoHomeTime(), 1.5f);
}

TEST_F(ItemsTest, DropOnALevelWhoseGameKeepsDropsLeavesTheObject) {
    StartWorld();
    // When the mini-games keep the drop, no flight starts and the object stays draggable.
    miniGames->dropKept = true;
    Send(Dragged, Q2DInputFeature::StopDrag::Create());
    EXPECT_TRUE(Entity(Dragged)->GetBool(Attr::Draggable));
    EXPECT_EQ(Log(), (Strings{"FakeMiniGames: StopDrag"}));
}

TEST_F(ItemsTest, DropReachesTheWidgetManagerWithTheObjectsGuid) {
    StartWorld();
    RefPtr<DropListener> widgets(new DropListener);
    // The accepted messages are registered before the port is attached to the widget manager's
    // dispatcher.
    widgets->RegisterAcceptedMessages();
    services->widgets->AttachPort(widgets.Cast<Messaging::Port>());
    Send(Dragged, Q2DInputFeature::StopDrag::Create());
    EXPECT_EQ(widgets->dropped, std::vector<Guid>{G(Dragged)});
}

TEST_F(ItemsTest, HiddenObjectClicksGoToTheMiniGamesAndTheInterface) {
    StartWorld();
    // Dragged is enabled: the mini-games, then the interface, hear its click. Stuck is disabled:
    // the empty-click sound comes before the same two.
    Click(Dragged);
    Click(Stuck);
    EXPECT_EQ(Log(), (Strings{"dragged: Clicked", "FakeMiniGames: Clicked", "FakeInterface: Clicked", "stuck: Clicked",
                              "sound: StartEffect", "FakeMiniGames: Clicked", "FakeInterface: Clicked"}));
}

TEST_F(ItemsTest, LinkedHiddenObjectShowsOnlyWhenTheLevelsGameAllows) {
    StartWorld();
    // No mini-game on the level: nothing is shown or hidden.
    Step({Linked});
    MovableState(Drawer, true);
    EXPECT_EQ(Log(), (Strings{"drawer: SetMovableState"}));

    miniGames->gamesOfLevel["A"] = 1;
    Log().clear();
    MovableState(Drawer, true);
    EXPECT_EQ(Log(), (Strings{"drawer: SetMovableState", "FakeMiniGames: first game: UseItemInMinigame",
                              "linked: Actions::SetEnable on", "linked: SetVisibilityMsg show"}))
        << "the item's enable message stops at the item while no game takes it";
    // A game that takes entities' enable messages gets the item's handed on.
    Game::EntityEnableInterest::ChangeGames(1);
    Log().clear();
    MovableState(Drawer, true);
    Game::EntityEnableInterest::ChangeGames(-1);
    EXPECT_EQ(Log(), (Strings{"drawer: SetMovableState", "FakeMiniGames: first game: UseItemInMinigame",
                              "linked: Actions::SetEnable on", "FakeMiniGames: Actions::SetEnable",
                              "linked: SetVisibilityMsg show"}));

    // Found already (or not on the game's list): the game refuses, nothing changes.
    miniGames->refusedItems.insert(E(Linked));
    Log().clear();
    MovableState(Drawer, false);
    EXPECT_EQ(Log(), (Strings{"drawer: SetMovableState", "FakeMiniGames: first game: UseItemInMinigame"}));
}

TEST_F(ItemsTest, SaveRestoresTheActivationArrangementExceptOnKeepingLevels) {
    StartWorld();
    MoveTo(Dragged, 10, 10);
    Entity(Dragged)->SetBool(Attr::Draggable, false);
    // On level A OnSave puts the object back at home and makes it draggable again.
    Hidden(Dragged)->OnSave();
    EXPECT_EQ(Position(Dragged).x(), 500.0f);
    EXPECT_TRUE(Entity(Dragged)->GetBool(Attr::Draggable));

    for (const char* level : {"cabinet_books", "040_dark_forest", "1_2_amsterdam_bar_closeup", "x_cabinet_books_2"}) {
        EXPECT_TRUE(Q2DGameFeature::Q2DHOItemProperty::KeepsArrangement(level)) << level;
    }
    EXPECT_FALSE(Q2DGameFeature::Q2DHOItemProperty::KeepsArrangement("A"));
}

}  // namespace
