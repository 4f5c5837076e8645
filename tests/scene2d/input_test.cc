// The input property's enable rule, the input manager's hit test (edges, depth order,
// candidates, masks) and its press, release, drag and hover sequences, and the click
// masks cut from PNG textures made by ImageMagick.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/emptyclick.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "scene2d/maskmanager.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/q2dinputproperty.h"
#include "scene2d/scenepartners.h"
#include "tests/scene2d/worldfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using SceneTest::Recorder;

// The mouse and the interface as a test scripts them.
class ScriptedPartners : public Q2D::ScenePartners {
public:
    bool GetMouse(Mouse& m) override {
        m = mouse;
        return hasMouse;
    }
    bool EscapeWentDown() override { return escape; }
    bool IsLoadingScreenShown() override { return loading; }
    WindowHit WindowAt(float, float) override { return window; }
    bool HasCursorItem() override { return cursorItem.IsValid(); }
    Guid CursorItemGuid() override { return cursorItem; }
    bool MessageWindowsTestMouse(float, float, bool) override { return overMessage; }
    void ClearCursorItem() override {
        if (cursorItem.IsValid()) cursorCleared++;
        cursorItem = Guid();
    }
    Mouse mouse;
    bool hasMouse = true;
    bool escape = false;
    bool loading = false;
    WindowHit window = NoWindow;
    bool overMessage = false;
    Guid cursorItem;
    int cursorCleared = 0;
};

// Hears what the input manager sends through its own dispatcher.
class EmptyClickListener : public Messaging::Port {
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::EmptyClick::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>&) override { count++; }
    int count = 0;
};

const std::vector<const Messaging::Id*> kAllInput = {
    &Q2DInputFeature::Clicked::Id,   &Q2DInputFeature::MouseIn::Id, &Q2DInputFeature::MouseOut::Id,
    &Q2DInputFeature::StartDrag::Id, &Q2DInputFeature::StopDrag::Id, &Q2DInputFeature::Drop::Id};
const std::vector<const Messaging::Id*> kNoDrop = {&Q2DInputFeature::Clicked::Id, &Q2DInputFeature::StopDrag::Id,
                                                   &Q2DInputFeature::StartDrag::Id};

class InputTest : public SceneTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Q2D::ScenePartners::Set(&partners);
        input = Q2DInputManager::Create();
        input->OnActivate();
        listener = new EmptyClickListener;
        listener->RegisterAcceptedMessages();
        input->AttachPort(listener.Cast<Messaging::Port>());
    }
    void TearDown() override {
        input->OnDeactivate();
        input = nullptr;
        Q2D::ScenePartners::Set(nullptr);
        WorldFixture::TearDown();
    }
    RefPtr<Recorder> Rec(const std::vector<const Messaging::Id*>& ids = kAllInput) { return new Recorder(ids); }
    /// One frame with the mouse at (x, y) and the given button flags.
    void Frame(float x, float y, bool down = false, bool up = false) {
        partners.mouse.x = x;
        partners.mouse.y = y;
        partners.mouse.leftDown = down;
        partners.mouse.leftUp = up;
        input->OnBeginFrame();
        partners.mouse.leftDown = partners.mouse.leftUp = false;
    }
    void Click(float x, float y) {
        Frame(x, y, true, false);
        Frame(x, y, false, true);
    }

    ScriptedPartners partners;
    RefPtr<Q2DInputManager> input;
    RefPtr<EmptyClickListener> listener;
};

TEST_F(InputTest, HitTestEdgesDepthAndCandidates) {
    RefPtr<Game::Entity> back = Item(1, 100, 100, 50, 40, 5);
    RefPtr<Game::Entity> front = Item(2, 120, 100, 50, 40, 9);
    RefPtr<Game::Entity> same = Item(3, 300, 300, 10, 10, 2);
    RefPtr<Game::Entity> sameLater = Item(4, 300, 300, 10, 10, 2);
    Item(5, 500, 500, 0, 40, 50);                                        // zero width: never hit
    RefPtr<Game::Entity> hiddenEnabled = Item(6, 600, 100, 20, 20, 1, "Item", {}, true, false);
    Item(7, 700, 100, 20, 20, 1, "Item", {}, false, false);              // disabled and hidden
    RefPtr<Game::Entity> shownDisabled = Item(8, 800, 100, 20, 20, 1, "Item", {}, false, true);
    Item(9, 900, 100, 20, 20, 99, "Particle");                         // never picked
    // At an equal depth a disabled visible entity beats an enabled one, even one that comes
    // after it in its table: the disabled candidates follow all the enabled ones.
    RefPtr<Game::Entity> disabledFirst = Item(10, 400, 600, 20, 20, 3, "Item", {}, false, true);
    Item(11, 400, 600, 20, 20, 3);
    const struct {
        float x, y;
        Game::Entity* expected;
    } cases[] = {
        {100, 100, back.Get()},   // left and top edges are inside
        {149.9f, 139.9f, front.Get()},
        {119.9f, 120, back.Get()},
        {170, 120, nullptr},      // right edge of the front one is outside
        {130, 140, nullptr},      // bottom edge is outside
        {305, 305, sameLater.Get()},  // equal depths: the later candidate
        {510, 510, nullptr},
        {610, 110, hiddenEnabled.Get()},
        {710, 110, nullptr},
        {810, 110, shownDisabled.Get()},
        {910, 110, nullptr},
        {405, 605, disabledFirst.Get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(input->HitTest(c.x, c.y).Get(), c.expected);
    }
    input->ExcludeEntity(front);
    input->ExcludeEntity(front);
    EXPECT_EQ(input->excludedEntities.Size(), 1);
    EXPECT_EQ(input->HitTest(140, 110), back);
    (void)same;
}

// The hit test keeps a packed copy of each table's candidates between frames: every change
// of the entities in between must show in the next answer.
TEST_F(InputTest, HitTestFollowsChangesBetweenFrames) {
    RefPtr<Game::Entity> a = Item(1, 100, 100, 50, 50, 5);
    RefPtr<Game::Entity> b = Item(2, 100, 100, 50, 50, 3);
    EXPECT_EQ(input->HitTest(120, 120), a);
    a->SetMatrix44(Attr::Transform, At(300, 100, 5));  // moved away
    EXPECT_EQ(input->HitTest(120, 120), b);
    EXPECT_EQ(input->HitTest(320, 120), a);
    a->SetFloat4(Attr::Q2DInputSize, float4(0, 50, 0, 0));  // no longer hittable
    EXPECT_EQ(input->HitTest(320, 120), nullptr);
    b->SetMatrix44(Attr::Transform, At(100, 100, 9));  // now in front of a newcomer
    RefPtr<Game::Entity> c = Item(3, 100, 100, 50, 50, 7);
    EXPECT_EQ(input->HitTest(120, 120), b);
    b->SetBool(Attr::Q2DEnabled, false);  // disabled but visible: still a candidate
    EXPECT_EQ(input->HitTest(120, 120), b);
    b->SetBool(Attr::Q2DVisible, false);
    EXPECT_EQ(input->HitTest(120, 120), c);
    entityManager->RemoveEntity(c);
    EXPECT_EQ(input->HitTest(120, 120), nullptr);
    // More moves between two frames than the table names one by one.
    std::vector<RefPtr<Game::Entity>> crowd;
    for (int i = 0; i < 20; i++) crowd.push_back(Item(10 + i, 600, 600, 10, 10, float(i)));
    EXPECT_EQ(input->HitTest(605, 605), crowd.back());
    for (int i = 0; i < 20; i++) crowd[i]->SetMatrix44(Attr::Transform, At(700, 600, float(20 - i)));
    EXPECT_EQ(input->HitTest(605, 605), nullptr);
    EXPECT_EQ(input->HitTest(705, 605), crowd.front());
}

// A level load packs the tables ahead of the first hit test, which then packs nothing; a
// change after it still packs the changed table again.
TEST_F(InputTest, TablesPreparedAheadAnswerAndStillFollowChanges) {
    RefPtr<Game::Entity> a = Item(1, 100, 100, 50, 50, 5);
    RefPtr<Game::Entity> b = Item(2, 100, 100, 50, 50, 3);
    RefPtr<Game::Entity> hot = Item(3, 400, 100, 50, 50, 1, "HOItem");
    input->PrepareHitTables();
    const uint64_t packs = input->GetTablePackCount();
    EXPECT_GT(packs, 0u);
    EXPECT_EQ(input->HitTest(120, 120), a);
    EXPECT_EQ(input->HitTest(420, 120), hot);
    input->PrepareHitTables();
    EXPECT_EQ(input->GetTablePackCount(), packs);

    a->SetBool(Attr::Q2DEnabled, false);
    a->SetBool(Attr::Q2DVisible, false);
    input->PrepareHitTables();
    EXPECT_EQ(input->GetTablePackCount(), packs + 1);  // only the changed table
    EXPECT_EQ(input->HitTest(120, 120), b);
    b->SetMatrix44(Attr::Transform, At(300, 300, 3));
    RefPtr<Game::Entity> c = Item(4, 100, 100, 50, 50, 2);
    EXPECT_EQ(input->HitTest(120, 120), c);
    EXPECT_EQ(input->HitTest(320, 320), b);
}

TEST_F(InputTest, ClicksPressesAndReleases) {
    RefPtr<Recorder> aRec = Rec(), bRec = Rec(), quadRec = Rec();
    RefPtr<Game::Entity> a = Item(1, 0, 0, 100, 100, 1, "Item", {aRec.Cast<Game::Property>()});
    RefPtr<Game::Entity> b = Item(2, 200, 0, 100, 100, 1, "Item", {bRec.Cast<Game::Property>()});
    Item(3, 400, 0, 100, 100, 1, "Quad", {quadRec.Cast<Game::Property>()});

    Click(50, 50);
    ASSERT_EQ(aRec->Heard<Q2DInputFeature::Clicked>().size(), 1u);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::Clicked>()[0]->guid, GuidOf(1));
    EXPECT_FALSE(aRec->Heard<Q2DInputFeature::Clicked>()[0]->inInterface);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 1u);

    // Press on one, release on another: no click.
    Frame(50, 50, true);
    Frame(250, 50, false, true);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::Clicked>().size(), 1u);
    EXPECT_TRUE(bRec->Heard<Q2DInputFeature::Clicked>().empty());
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseOut>().size(), 1u);

    // A quick click: press and release both before one frame. It clicks as a held one does.
    Frame(250, 50, true, true);
    ASSERT_EQ(bRec->Heard<Q2DInputFeature::Clicked>().size(), 1u);
    EXPECT_EQ(bRec->Heard<Q2DInputFeature::Clicked>()[0]->guid, GuidOf(2));
    EXPECT_EQ(input->GetPressedEntity(), nullptr);
    Frame(250, 50, true);
    EXPECT_EQ(input->GetPressedEntity(), b);

    // Release over empty scene: an empty click, even with an entity pressed.
    Frame(800, 600, false, true);
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(input->GetPressedEntity(), b);
    Frame(800, 600, true);
    EXPECT_TRUE(input->emptyPressed);

    // A "Quad" click is an empty click.
    Click(450, 50);
    EXPECT_TRUE(quadRec->Heard<Q2DInputFeature::Clicked>().empty());
    EXPECT_EQ(listener->count, 2);
    EXPECT_TRUE(input->emptyPressed);
    Click(50, 50);
    EXPECT_FALSE(input->emptyPressed);
}

TEST_F(InputTest, ClickOnAContainedItemAlsoReachesItsContainer) {
    RefPtr<Recorder> itemRec = Rec(), boxRec = Rec();
    Array<Attr::Attribute> box;
    box.Append(Attr::Attribute(Attr::Guid, GuidOf(50)));
    Make("Container", box, {boxRec.Cast<Game::Property>()});
    RefPtr<Game::Entity> item = Item(1, 0, 0, 100, 100, 1, "Item", {itemRec.Cast<Game::Property>()});
    item->SetGuid(Attr::Container, GuidOf(50));
    Click(10, 10);
    ASSERT_EQ(boxRec->Heard<Q2DInputFeature::Clicked>().size(), 1u);
    EXPECT_EQ(boxRec->Heard<Q2DInputFeature::Clicked>()[0]->guid, GuidOf(50));
}

// Notes each click it hears without keeping the message.
class ClickPeeker : public Game::Property {
public:
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::Clicked::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        const auto* click = static_cast<const Q2DInputFeature::Clicked*>(msg.Get());
        seen.push_back({msg.Get(), click->guid, click->inInterface, msg->Handled()});
        msg->SetHandled();
    }
    struct Seen {
        const Messaging::Message* message;
        Guid guid;
        bool inInterface;
        bool handled;
    };
    std::vector<Seen> seen;
};

TEST_F(InputTest, ClickMessageIsUsedAgainUnlessAReceiverKeepsIt) {
    RefPtr<ClickPeeker> aPeek = new ClickPeeker, bPeek = new ClickPeeker;
    RefPtr<Recorder> keeper = Rec();
    Item(1, 0, 0, 100, 100, 1, "Item", {aPeek.Cast<Game::Property>()});
    Item(2, 200, 0, 100, 100, 1, "Item", {bPeek.Cast<Game::Property>()});
    Item(3, 400, 0, 100, 100, 1, "Item", {keeper.Cast<Game::Property>()});

    Click(50, 50);
    Click(250, 50);
    ASSERT_EQ(aPeek->seen.size(), 1u);
    ASSERT_EQ(bPeek->seen.size(), 1u);
    EXPECT_EQ(aPeek->seen[0].guid, GuidOf(1));
    EXPECT_EQ(bPeek->seen[0].guid, GuidOf(2));
    EXPECT_EQ(aPeek->seen[0].message, bPeek->seen[0].message);  // nobody held it
    EXPECT_FALSE(bPeek->seen[0].handled);
    EXPECT_FALSE(bPeek->seen[0].inInterface);

    // The keeper's message stays its own and unchanged by the clicks after it.
    Click(450, 50);
    Click(50, 50);
    ASSERT_EQ(keeper->Heard<Q2DInputFeature::Clicked>().size(), 1u);
    const RefPtr<Q2DInputFeature::Clicked> kept = keeper->Heard<Q2DInputFeature::Clicked>()[0];
    EXPECT_EQ(kept->guid, GuidOf(3));
    ASSERT_EQ(aPeek->seen.size(), 2u);
    EXPECT_NE(aPeek->seen[1].message, kept.Get());
    EXPECT_EQ(aPeek->seen[1].guid, GuidOf(1));
    EXPECT_FALSE(aPeek->seen[1].handled);
}

TEST_F(InputTest, PickUpFollowDropAndCancel) {
    RefPtr<Recorder> keyRec = Rec(), doorRec = Rec(), wallRec = Rec(kNoDrop);
    RefPtr<Game::Entity> key = Item(1, 0, 0, 40, 20, 3, "Item", {keyRec.Cast<Game::Property>()});
    key->SetBool(Attr::Draggable, true);
    key->SetFloat4(Attr::NormalSize, float4(40, 20, 0, 0));
    RefPtr<Game::Entity> door = Item(2, 200, 0, 100, 100, 1, "Item", {doorRec.Cast<Game::Property>()});
    RefPtr<Game::Entity> wall = Item(3, 400, 0, 100, 100, 1, "Item", {wallRec.Cast<Game::Property>()});

    Click(10, 10);  // picks the key up
    EXPECT_EQ(input->GetDraggedEntity(), key);
    EXPECT_EQ(keyRec->Heard<Q2DInputFeature::StartDrag>().size(), 1u);
    EXPECT_TRUE(keyRec->Heard<Q2DInputFeature::Clicked>().empty());
    Frame(250, 60);
    EXPECT_EQ(key->GetMatrix44(Attr::Transform).get_position(), float4(230, 50, 1510000.0f, 1));
    EXPECT_EQ(input->HitTest(250, 60), door);  // the dragged key is never hit

    Click(250, 60);  // dropped on the door, which takes drops
    EXPECT_FALSE(input->GetDraggedEntity().IsValid());
    ASSERT_EQ(doorRec->Heard<Q2DInputFeature::Drop>().size(), 1u);
    const RefPtr<Q2DInputFeature::Drop> drop = doorRec->Heard<Q2DInputFeature::Drop>()[0];
    EXPECT_EQ(drop->sourceGuid, GuidOf(1));
    EXPECT_EQ(drop->targetGuid, GuidOf(2));
    EXPECT_EQ(drop->sourceName, String("item1"));
    EXPECT_EQ(key->GetMatrix44(Attr::Transform).get_position().z(), 3.0f);  // depth restored

    // Dropped where drops are not taken: StopDrag with the key's own Guid.
    Frame(230, 50);
    Click(230, 50);
    Click(450, 50);
    ASSERT_EQ(keyRec->Heard<Q2DInputFeature::StopDrag>().size(), 1u);
    EXPECT_EQ(keyRec->Heard<Q2DInputFeature::StopDrag>()[0]->guid, GuidOf(1));

    // Escape cancels with the Guid, a press over empty scene without it.
    auto pickUpKey = [&] {
        const float4 at = key->GetMatrix44(Attr::Transform).get_position();
        Click(at.x() + 5, at.y() + 5);
        ASSERT_EQ(input->GetDraggedEntity(), key);
    };
    pickUpKey();
    partners.escape = true;
    Frame(600, 600);
    partners.escape = false;
    pickUpKey();
    Frame(900, 700, true);
    std::vector<RefPtr<Q2DInputFeature::StopDrag>> stops = keyRec->Heard<Q2DInputFeature::StopDrag>();
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[1]->guid, GuidOf(1));
    EXPECT_FALSE(stops[2]->guid.IsValid());
    EXPECT_FALSE(input->GetDraggedEntity().IsValid());
}

TEST_F(InputTest, AReleaseThatComesWithTheMoveDropsTheCarriedEntityAtThePointer) {
    // The pointer arrives and the button goes down and up in the same frame: the carried key
    // is judged and left where the pointer is, not where it was a frame earlier.
    RefPtr<Recorder> keyRec = Rec(), doorRec = Rec(), wallRec = Rec(kNoDrop);
    RefPtr<Game::Entity> key = Item(1, 0, 0, 40, 20, 3, "Item", {keyRec.Cast<Game::Property>()});
    key->SetBool(Attr::Draggable, true);
    key->SetFloat4(Attr::NormalSize, float4(40, 20, 0, 0));
    RefPtr<Game::Entity> door = Item(2, 200, 0, 100, 100, 1, "Item", {doorRec.Cast<Game::Property>()});
    RefPtr<Game::Entity> wall = Item(3, 400, 0, 100, 100, 1, "Item", {wallRec.Cast<Game::Property>()});

    Click(10, 10);
    Frame(100, 300);
    Frame(450, 50, true, true);  // onto the wall, which takes no drops
    EXPECT_FALSE(input->GetDraggedEntity().IsValid());
    ASSERT_EQ(keyRec->Heard<Q2DInputFeature::StopDrag>().size(), 1u);
    EXPECT_EQ(key->GetMatrix44(Attr::Transform).get_position(), float4(430, 40, 3, 1));

    Click(450, 50);
    Frame(100, 300);
    Frame(250, 60, true, true);  // onto the door, which takes them
    ASSERT_EQ(doorRec->Heard<Q2DInputFeature::Drop>().size(), 1u);
    EXPECT_EQ(key->GetMatrix44(Attr::Transform).get_position(), float4(230, 50, 3, 1));
}

TEST_F(InputTest, CarriedInterfaceItem) {
    RefPtr<Recorder> doorRec = Rec(), wallRec = Rec(kNoDrop);
    Item(2, 200, 0, 100, 100, 1, "Item", {doorRec.Cast<Game::Property>()});
    Item(3, 400, 0, 100, 100, 1, "Item", {wallRec.Cast<Game::Property>()});
    partners.cursorItem = GuidOf(77);
    Click(250, 50);
    ASSERT_EQ(doorRec->Heard<Q2DInputFeature::Drop>().size(), 1u);
    EXPECT_TRUE(doorRec->Heard<Q2DInputFeature::Drop>()[0]->sourceName.IsEmpty());
    EXPECT_EQ(doorRec->Heard<Q2DInputFeature::Drop>()[0]->sourceGuid, GuidOf(77));
    EXPECT_EQ(partners.cursorCleared, 0);  // the item stays on the cursor
    Frame(900, 700, false, true);          // a release over empty scene alone keeps it
    EXPECT_EQ(partners.cursorCleared, 0);
    Click(450, 50);  // neither takes drops nor is a switch spot: the item is dropped
    EXPECT_EQ(partners.cursorCleared, 1);
    EXPECT_TRUE(wallRec->Heard<Q2DInputFeature::Clicked>().empty());
}

TEST_F(InputTest, HoverMuteFocusAndWindows) {
    RefPtr<Recorder> aRec = Rec();
    Item(1, 0, 0, 100, 100, 1, "Item", {aRec.Cast<Game::Property>()});
    Frame(10, 10);
    Frame(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 1u);
    input->SetInputEnabled(false);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseOut>().size(), 1u);
    Click(20, 20);
    EXPECT_TRUE(aRec->Heard<Q2DInputFeature::Clicked>().empty());
    input->SetInputEnabled(true);
    Frame(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 1u);  // no new MouseIn

    partners.mouse.focusLost = true;
    Click(20, 20);
    EXPECT_TRUE(aRec->Heard<Q2DInputFeature::Clicked>().empty());
    partners.mouse.focusLost = false;

    partners.window = Q2D::ScenePartners::WindowTakesMouse;
    Frame(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseOut>().size(), 2u);
    EXPECT_FALSE(input->GetUnderMouse().IsValid());
    // A window that lets the mouse through: hover works, buttons count as empty.
    partners.window = Q2D::ScenePartners::WindowLetsThrough;
    Click(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 2u);
    EXPECT_TRUE(aRec->Heard<Q2DInputFeature::Clicked>().empty());
    EXPECT_FALSE(input->emptyPressed);
    partners.window = Q2D::ScenePartners::NoWindow;

    input->isBlocked = true;
    Frame(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseOut>().size(), 3u);
    input->isBlocked = false;
}

TEST_F(InputTest, AMessageWindowOverAnEntityTakesItsHoverOnceUntilThePointerLeavesIt) {
    RefPtr<Recorder> aRec = Rec();
    Item(1, 0, 0, 100, 100, 1, "Item", {aRec.Cast<Game::Property>()});
    Frame(20, 20);
    ASSERT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 1u);
    partners.overMessage = true;
    for (int i = 0; i < 5; i++) Frame(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseOut>().size(), 1u);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 1u);
    EXPECT_FALSE(input->GetUnderMouse().IsValid());
    partners.overMessage = false;
    Frame(20, 20);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseIn>().size(), 2u);
    EXPECT_EQ(aRec->Heard<Q2DInputFeature::MouseOut>().size(), 1u);
}

TEST_F(InputTest, EnableFollowsTheContainerRule) {
    Array<Attr::Attribute> box;
    box.Append(Attr::Attribute(Attr::Guid, GuidOf(50)));
    box.Append(Attr::Attribute(Attr::Q2DEnabled, false));
    RefPtr<Game::Entity> container = Make("Container", box);
    RefPtr<Q2DInputFeature::Q2DInputProperty> inputProperty = Q2DInputFeature::Q2DInputProperty::Create();
    RefPtr<Game::Entity> item = Item(1, 0, 0, 10, 10, 1, "Item", {inputProperty.Cast<Game::Property>()}, false);
    item->SetGuid(Attr::Container, GuidOf(50));
    inputProperty->ApplyEnable(true);  // container disabled: unchanged
    EXPECT_FALSE(item->GetBool(Attr::Q2DEnabled));
    item->SetBool(Attr::Q2DEnabled, true);
    inputProperty->ApplyEnable(true);
    EXPECT_TRUE(item->GetBool(Attr::Q2DEnabled));
    inputProperty->ApplyEnable(false);  // disabling ignores the container
    EXPECT_FALSE(item->GetBool(Attr::Q2DEnabled));
    container->SetBool(Attr::Q2DEnabled, true);
    inputProperty->ApplyEnable(true);
    EXPECT_TRUE(item->GetBool(Attr::Q2DEnabled));
    item->SetBool(Attr::Q2DEnabled, false);
    item->SetGuid(Attr::Container, GuidOf(99));  // names no entity
    inputProperty->ApplyEnable(true);
    EXPECT_TRUE(item->GetBool(Attr::Q2DEnabled));
    // The clicks it is sent are taken without effect.
    EXPECT_NE(inputProperty->GetAcceptedMessages().BinarySearchIndex(&Q2DInputFeature::Clicked::Id), -1);
}

TEST_F(InputTest, AnEntityEnabledWithoutAContainerObeysOneItIsGivenLater) {
    Array<Attr::Attribute> box;
    box.Append(Attr::Attribute(Attr::Guid, GuidOf(50)));
    box.Append(Attr::Attribute(Attr::Q2DEnabled, false));
    Make("Container", box);
    RefPtr<Q2DInputFeature::Q2DInputProperty> inputProperty = Q2DInputFeature::Q2DInputProperty::Create();
    RefPtr<Game::Entity> item = Item(1, 0, 0, 10, 10, 1, "Item", {inputProperty.Cast<Game::Property>()}, false);
    for (bool enable : {true, false, true}) {
        inputProperty->ApplyEnable(enable);
        EXPECT_EQ(item->GetBool(Attr::Q2DEnabled), enable);
    }
    // Put into the disabled container: an enable leaves it as it is; taken out, it obeys again.
    item->SetBool(Attr::Q2DEnabled, false);
    item->SetGuid(Attr::Container, GuidOf(50));
    inputProperty->ApplyEnable(true);
    EXPECT_FALSE(item->GetBool(Attr::Q2DEnabled));
    item->SetGuid(Attr::Container, Guid());
    inputProperty->ApplyEnable(true);
    EXPECT_TRUE(item->GetBool(Attr::Q2DEnabled));

    // An entity bound to another row, inside the container: it stays disabled.
    inputProperty->ApplyEnable(false);
    RefPtr<Game::Entity> boxed = Item(2, 0, 0, 10, 10, 1, "Item", {}, false);
    boxed->SetGuid(Attr::Container, GuidOf(50));
    const int32_t itemRow = item->GetRow();
    item->SetRow(boxed->GetRow());
    inputProperty->ApplyEnable(true);
    EXPECT_FALSE(boxed->GetBool(Attr::Q2DEnabled));
    item->SetRow(itemRow);

    // A table that gains its Container column after the entity was enabled without one.
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Q2DEnabled);
    table->AddRow();
    RefPtr<Game::Entity> bare = Game::Entity::Create();
    bare->SetValueTable(table);
    bare->SetRow(0);
    RefPtr<Q2DInputFeature::Q2DInputProperty> bareInput = Q2DInputFeature::Q2DInputProperty::Create();
    bare->AttachProperty(bareInput.Cast<Game::Property>());
    bareInput->ApplyEnable(true);
    EXPECT_TRUE(bare->GetBool(Attr::Q2DEnabled));
    bareInput->ApplyEnable(false);
    table->AddColumn(Attr::Container);
    bare->SetGuid(Attr::Container, GuidOf(50));
    bareInput->ApplyEnable(true);
    EXPECT_FALSE(bare->GetBool(Attr::Q2DEnabled));
    bare->RemoveProperty(bareInput.Cast<Game::Property>());
}

// Masks: textures drawn by ImageMagick, models written with the model tool's writer.
class MaskTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        masks = MaskManager::Create();
        masks->OnActivate();
        std::filesystem::create_directories(temp.File("textures"));
        // 256 by 128, transparent, with an opaque block at (8..15, 4..7) and (200..209, 0..9).
        Convert("-size 256x128 xc:none -fill red -draw \"rectangle 8,4 15,7\" -draw \"rectangle 200,0 209,9\"",
                "sheet.png");
        Convert("-size 256x128 xc:none -fill red -draw \"rectangle 8,4 15,7\" -draw \"rectangle 200,0 209,9\" "
                "-depth 16",
                "sheet16.png");
        TestSupport::WriteBytes(temp.File("textures/broken.png"), "\x89PNG\r\n\x1a\nthen nothing");
        WriteModel("left", Qmdl::Writer().Quad("left", 128, 128, "sheet", 0, 0, 0.5f, 1));
        WriteModel("right", Qmdl::Writer().Quad("right", 128, 128, "sheet", 0.5f, 0, 1, 1));
        WriteModel("left16", Qmdl::Writer().Quad("left16", 128, 128, "sheet16", 0, 0, 0.5f, 1));
        WriteModel("broken", Qmdl::Writer().Quad("broken", 10, 10, "broken"));
        WriteModel("wide", Qmdl::Writer().Quad("wide", 10, 10, "sheet", 0.75f, 0, 1.5f, 1));
        // The same sheet as a plain grey alpha mask, as a texture's companion file is made.
        const std::string grey = "convert " + temp.File("textures/sheet.png") +
                                 " -alpha extract -type Grayscale -depth 8 -define png:color-type=0 PNG:" +
                                 temp.File("textures/sheetgrey.png");
        ASSERT_EQ(std::system(grey.c_str()), 0) << grey;
        WriteModel("leftgrey", Qmdl::Writer().Quad("leftgrey", 128, 128, "sheetgrey", 0, 0, 0.5f, 1));
    }
    void TearDown() override {
        masks->OnDeactivate();
        masks = nullptr;
        InputTest::TearDown();
    }
    void Convert(const std::string& args, const std::string& out) {
        const std::string command = "convert " + args + " PNG32:" + temp.File("textures/" + out);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    RefPtr<MaskManager> masks;
};

TEST_F(MaskTest, MasksCutFromTheTextureDecideHits) {
    masks->LoadEntityMask("left");
    masks->LoadEntityMask("right");
    masks->LoadEntityMask("left16");
    masks->LoadEntityMask("left");  // again: nothing new
    EXPECT_EQ(masks->GetTextureMasks().Size(), 2);  // "sheet" decoded once for two masks
    ASSERT_EQ(masks->GetEntityMasks().Size(), 3);
    const MaskManager::ClickMask& left = masks->GetEntityMasks()[String("left")];
    EXPECT_EQ(left.width, 128);
    EXPECT_EQ(left.height, 128);
    const struct {
        const char* mask;
        float x, y;
        bool hit;
    } cases[] = {
        {"left", 10, 5, true},        {"left", 10, 8, false},   {"left", 7.9f, 4, false},
        {"left", 15.99f, 7.99f, true}, {"left16", 10, 5, true}, {"left16", 10, 8, false},
        {"right", 72, 0, true},       {"right", 71, 0, false},  {"unknown", 10, 8, true},
        {"left", 128 + 10, 4, true},  // past the width: the next row, pixel (10, 5)
        {"left", 5000, 5000, false},  // past the end: the last byte
        {"left", -3, -3, false},      // before the start: the first byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " " << c.x << "," << c.y);
        EXPECT_EQ(masks->HitTest(c.x, c.y, c.mask), c.hit);
    }
}

TEST_F(MaskTest, AGreyPictureIsReadAsAnAlphaMask) {
    masks->LoadEntityMask("leftgrey");
    ASSERT_EQ(masks->GetEntityMasks().Size(), 1);
    EXPECT_TRUE(masks->HitTest(10, 5, "leftgrey"));
    EXPECT_FALSE(masks->HitTest(10, 8, "leftgrey"));
    EXPECT_FALSE(masks->HitTest(7.9f, 4, "leftgrey"));
}

TEST_F(MaskTest, DamagedAndMissingTexturesGiveNoMask) {
    masks->LoadEntityMask("broken");
    masks->LoadEntityMask("nomodel");
    EXPECT_EQ(masks->GetEntityMasks().Size(), 0);
    EXPECT_TRUE(masks->HitTest(1, 1, "broken"));
    // A cut reaching past the texture is cut to it.
    masks->LoadEntityMask("wide");
    ASSERT_EQ(masks->GetEntityMasks().Size(), 1);
    EXPECT_EQ(masks->GetEntityMasks()[String("wide")].width, 64);
}

TEST_F(MaskTest, LevelLoadBuildsTheMasksOfTheLevelAndTheHitTestUsesThem) {
    RefPtr<Game::Entity> a = Item(1, 100, 100, 128, 128, 1);
    a->SetString(Attr::Q2DInputClickMask, "left");
    RefPtr<Game::Entity> b = Item(2, 400, 100, 128, 128, 1);
    b->SetString(Attr::Q2DInputClickMask, "");
    b->SetString(Attr::Q2DInputClickMaskEnd, "right");  // not looked at: the first name is empty
    RefPtr<Game::Entity> behind = Item(3, 100, 100, 300, 300, 0);
    // The level is taken from the base game unit; without one nothing is built.
    masks->OnLoad();
    EXPECT_EQ(masks->GetEntityMasks().Size(), 0);
    // (The integration run of the hall covers the level load with a base game unit.)
    masks->LoadEntityMask("left");
    EXPECT_EQ(input->HitTest(110, 105), a);       // opaque pixel (10, 5)
    EXPECT_EQ(input->HitTest(110, 108), behind);  // transparent: the entity behind
    EXPECT_EQ(input->HitTest(420, 120), b);       // no mask: the whole rectangle
}

}  // namespace
