// The hotspot property in a running game on level A: items dropped on it (accepted, refused,
// a container's member, a mini-game that takes drops), click and refusal messages, the
// particles, the replay of placed items at load, the link and the mouse-over label.
#include <cstring>

#include "game/globalattrsmanager.h"
#include "game/messages/q2dgamefeature/finditemshotspot.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/startdragininterface.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/stopdragininterface.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/q2dhotspotproperty.h"
#include "properties/worldstage.h"
#include "script/partners/fontpartner.h"
#include "script/partners/playscreenpartner.h"
#include "script/partners/textspartner.h"
#include "tests/script/scriptworld.h"

namespace {

using namespace ScriptTest;

// Builds an SQL blob literal by copying each float's four bytes in memory order, so the blob holds
// the machine's own byte order, and writing every byte as two upper-case hex digits between X' and
// '. Sixteen floats give 64 digits; an empty list gives X''.
std::string FloatsBlob(std::initializer_list<float> values) {
    std::string text = "X'";
    char hex[3];
    for (float v : values) {
        unsigned char bytes[4];
        // The bytes are copied with memcpy, not read through a cast pointer, so the float's bit
        // pattern is taken as it sits in memory.
        std::memcpy(bytes, &v, 4);
        for (unsigned char b : bytes) {
            // The buffer holds two digits and the terminator; %02X pads bytes below 16 with a
            // zero, so each byte takes exactly two characters and the blob length stays eight per
            // float.
            std::snprintf(hex, sizeof(hex), "%02X", b);
            text += hex;
        }
    }
    return text + "'";
}

// Round-trips a guid text through Guid and back, giving the form Guid::AsString prints; the tests
// compare ItemsAlreadyFeeded and the message log against this form.
std::string Upper(const std::string& uuid) { return Guid::FromString(uuid.c_str()).AsString().AsCharPtr(); }

// One element of the popup's frame: keeps what it is given.
class FakeElement : public Script::ScreenElement {
public:
    // Only the size is set here; visibility, position, colour and draw order start at the zero
    // defaults below, so a test can see which setters the popup called and with what.
    FakeElement(float2 size) : size(size) {}
    void SetVisible(bool v) override { visible = v; }
    void SetPosition(const float2& p) override { position = p; }
    float2 GetPosition() const override { return position; }
    void SetSize(const float2& s) override { size = s; }
    float2 GetSize() const override { return size; }
    void SetColor(const float4& c) override { colour = c; }
    void SetDrawOrder(int32_t order) override { drawOrder = order; }
    // Nothing is drawn; the tests read the stored fields instead.
    void Render() override {}
    bool visible = false;
    float2 position = float2(0, 0);
    float2 size;
    float4 colour = float4(0, 0, 0, 0);
    int32_t drawOrder = 0;
};

// The texts, fonts and play screen the label needs: one text, a font whose texts are 100 by
// 20 pixels wherever they stand, and the frame's elements.
class PopupServices : public Core::RefCounted,
                      public Script::TextsPartner,
                      public Script::FontPartner,
                      public Script::PlayScreenPartner {
public:
    // A fixed localisation; loading does nothing, so the only texts are the two strings held
    // below.
    String GetLocalisation() override { return "En"; }
    void LoadLocalisation() override {}
    // Only the guid G(70) yields the label; every other id gets the not-found text, which is how
    // h11, whose message is G(71), ends up without a label entity.
    const String& GetText(const Guid& id) const override { return id == Guid::FromString(G(70).c_str()) ? label : notFound; }
    String GetNotFoundText() const override { return notFound; }
    // Ignores font, size and text: every text is measured at the given x and y with a 100 by 20
    // extent, and the label and frame positions checked below follow from these numbers.
    float4 MeasureText(float x, float y, float, float, int32_t, const String&, const String&) override {
        return float4(x, y, 100.0f, 20.0f);
    }
    // Only the "buttons" view answers; an unknown view or element id gives an empty pointer.
    RefPtr<Script::ScreenElement> FindViewElement(const String& view, const String& id) override {
        if (view != "buttons") return nullptr;
        auto it = elements.find(id.AsCharPtr());
        return it == elements.end() ? RefPtr<Script::ScreenElement>() : it->second.Cast<Script::ScreenElement>();
    }
    // The text the label shows when its id is found.
    String label = "Locked";
    String notFound = "!TEXT ID NOT FOUND!";
    // Filled by the test before the services are registered, keyed by element id.
    std::map<std::string, RefPtr<FakeElement>> elements;
};

// Runs level A with five hotspots, entities 10 to 14, whose rows StartHall writes; a test's extra
// rows can change them before loading.
class HotSpotTest : public ScriptWorldTest {
protected:
    // Hotspots of level A: 10 wants a1 and a2; 11 wants nothing; 12 wants container 50 (a2
    // belongs to it) and b1; 13 wants a1 and is linked to d1; 14 wants a1, has placed it already.
    void StartHall(const std::string& extraRows = "") {
        // The Spot blueprint puts a Recorder next to the input and hotspot properties, so messages
        // each hotspot entity handles appear in the log under its name.
        extraBlueprints =
            "  <Entity type=\"Spot\" cppclass=\"Entity\"><Property type=\"ScriptTest::Recorder\"/>"
            "<Property type=\"Q2DInputFeature::Q2DInputProperty\"/>"
            "<Property type=\"Q2DGameFeature::Q2DHotSpotProperty\"/></Entity>\n";
        // Sixteen floats of a matrix: identity rotation with the translation (100, 200, 5) in the
        // last row, so every hotspot stands at (100, 200) at depth 5 and its 60 by 40 area has its
        // centre at (130, 220).
        const std::string transform = FloatsBlob({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 200, 5, 1});
        // One INSERT per hotspot: guid E(n), the same text as Id and Name, semicolon-joined wanted
        // and placed guid lists, and Link left as SQL NULL unless a blob literal is passed. Every
        // row is enabled, uses particles and has the 60 by 40 input size.
        auto spot = [&](int n, const std::string& id, const std::string& wanted, const std::string& placed,
                        const std::string& link = "NULL") {
            return "INSERT INTO _Instance_Spot (Guid, _Level, Id, Name, Q2DEnabled, Transform, Q2DInputSize,"
                   " ItemsToBeFeeded, ItemsAlreadyFeeded, Link, UseParticle) VALUES (" +
                   ScriptTest::Blob(E(n)) + ", 'A', " + Quote(id) + ", " + Quote(id) + ", 1, " + transform + ", " +
                   FloatsBlob({60, 40, 0, 0}) + ", " + Quote(wanted) + ", " + Quote(placed) + ", " + link + ", 1);\n";
        };
        // Creates every column the hotspot reads, even those the rows leave NULL, then puts item
        // a2 into container G(50) so hotspot 12, which wants G(50), accepts a2 as a member. The
        // extra rows come last so their UPDATEs change rows already inserted.
        const std::string game =
            "CREATE TABLE _Instance_Spot (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT, Q2DEnabled INTEGER,"
            " Transform BLOB, Q2DInputSize BLOB, ItemsToBeFeeded TEXT, ItemsAlreadyFeeded TEXT, HotSpotFeeded INTEGER,"
            " MessageOnClick TEXT, MessageOnClickEasy TEXT, MessageOnWrongPlaced TEXT, DontUseOnClickMessage INTEGER,"
            " UseParticle INTEGER, UseMouseInParticle INTEGER, PopUpMessage TEXT, Link BLOB);\n"
            "ALTER TABLE _Instance_Item ADD COLUMN Container BLOB;\n"
            "UPDATE _Instance_Item SET Container = " + ScriptTest::Blob(G(50)) + " WHERE Id = 'a2';\n" +
            spot(10, "h10", E(1) + ";" + E(2), "") + spot(11, "h11", "", "") + spot(12, "h12", G(50) + ";" + E(5), "") +
            spot(13, "h13", E(1), "", ScriptTest::Blob(E(3))) + spot(14, "h14", E(1), E(1)) + extraRows;
        // Registers the Spot category against the table before level A is loaded from the script.
        Start("INSERT INTO _Categories VALUES ('Spot', 0, 0, '', '_Instance_Spot');\n", game, "A", true);
    }

    // The property is owned by its entity, so the raw pointer is only good while that entity
    // exists.
    HotSpotPropertyBase* Spot(int n) const {
        return Entity(n)->FindProperty(Q2DGameFeature::Q2DHotSpotProperty::RTTI).Cast<HotSpotPropertyBase>().Get();
    }
    // The target guid in the message and the entity that receives it may differ: dropping on
    // linked entity 3 names and reaches entity 3, while its hotspot is 13.
    void Drop(int item, int target, int to) {
        RefPtr<Q2DInputFeature::Drop> drop = Q2DInputFeature::Drop::Create();
        drop->sourceGuid = Guid::FromString(E(item).c_str());
        drop->targetGuid = Guid::FromString(E(target).c_str());
        Entity(to)->GetDispatcher()->HandleMessage(drop.Cast<Messaging::Message>());
    }
    void Drop(int item, int spot) { Drop(item, spot, spot); }
    // The template keyword is needed because Cast is a member template called on a dependent type.
    template <class T>
    void Send(int n, const RefPtr<T>& msg) {
        Entity(n)->GetDispatcher()->HandleMessage(msg.template Cast<Messaging::Message>());
    }
    void Send(int n, Messaging::Message* msg) { Entity(n)->GetDispatcher()->HandleMessage(RefPtr<Messaging::Message>(msg)); }
    // A click carries the clicked entity's own guid.
    void Click(int n) {
        RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
        click->guid = Guid::FromString(E(n).c_str());
        Send(n, click);
    }
    void MouseIn(int n) {
        RefPtr<Q2DInputFeature::MouseIn> in = Q2DInputFeature::MouseIn::Create();
        in->guid = Guid::FromString(E(n).c_str());
        Send(n, in);
    }
    // Unlike a mouse-in, a mouse-out carries no guid.
    void MouseOut(int n) { Send(n, Q2DInputFeature::MouseOut::Create()); }
    /// The names of the sounds handed to the sound manager, in order.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const RefPtr<Messaging::Message>& msg : Received()) {
            // The id is checked before the static_cast, so only StartEffect messages are read as
            // one.
            if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
                names.push_back(static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
            }
        }
        return names;
    }
    // Relies on Log() and Received() growing together, one entry each at the same index; entries
    // the fake inventory logged as HotSpotFeeded are picked by a prefix test.
    static std::vector<RefPtr<Q2DGameFeature::HotSpotFeeded>> FedToInventory() {
        std::vector<RefPtr<Q2DGameFeature::HotSpotFeeded>> fed;
        for (size_t i = 0; i < Received().size(); i++) {
            if (Log()[i].rfind("FakeInventory: HotSpotFeeded", 0) == 0) {
                fed.push_back(Received()[i].Cast<Q2DGameFeature::HotSpotFeeded>());
            }
        }
        return fed;
    }
    // Both are cleared together to keep the indices FedToInventory pairs in step.
    void ClearLog() {
        Log().clear();
        Received().clear();
    }
    /// One frame: game time, then the hotspots' begin-frame step.
    void SpotFrame(double seconds) {
        // The begin-frame step is called by hand on hotspots 10 to 14, the ones StartHall inserts.
        Frame(seconds);
        for (int n = 10; n <= 14; n++) Spot(n)->OnBeginFrame();
    }
    void MoveMouse(float x, float y) {
        Input::InputEvent event(Input::InputEvent::MouseMove);
        event.SetAbsMousePos(float2(x, y));
        // The normalised position divides by a 1024 by 768 screen: (400, 300) gives (0.390625,
        // 0.390625).
        event.SetNormMousePos(float2(x / 1024.0f, y / 768.0f));
        inputServer->PutEvent(event);
    }
    // FindIndex gives -1 when the particle is not among the world stage's entities; an empty
    // pointer also counts as off stage.
    bool OnStage(const RefPtr<Q2D::Q2DParticleEntity>& p) const {
        return p.IsValid() && Q2DGameFeature::WorldStage()->GetEntities().FindIndex(p.Cast<Q2D::Q2DEntity>()) != -1;
    }
};

TEST_F(HotSpotTest, TwoWantedItemsAreAcceptedOnceEachAndTheLastDisablesTheHotspot) {
    StartHall();
    RefPtr<Game::Entity> spot = Entity(10);
    ClearLog();
    Drop(1, 10);
    // A single placed item is stored without a separator; the second one is appended after a
    // semicolon.
    EXPECT_EQ(spot->GetString(Attr::ItemsAlreadyFeeded), Upper(E(1)).c_str());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"placed_right"});
    EXPECT_TRUE(spot->GetBool(Attr::Q2DEnabled));
    EXPECT_FALSE(spot->GetBool(Attr::HotSpotFeeded));
    ASSERT_EQ(FedToInventory().size(), 1u);
    // A live drop is new; the load replay of h14 below is not.
    EXPECT_TRUE(FedToInventory()[0]->isNew);

    ClearLog();
    Drop(1, 10);  // placed already
    EXPECT_EQ(Sounds(), std::vector<std::string>{"placed_wrong"});
    EXPECT_EQ(LogOf("FakeInventory: WrongItemPlaced").size(), 1u);
    EXPECT_TRUE(FedToInventory().empty());
    EXPECT_EQ(spot->GetString(Attr::ItemsAlreadyFeeded), Upper(E(1)).c_str());

    ClearLog();
    Drop(2, 10);
    EXPECT_EQ(spot->GetString(Attr::ItemsAlreadyFeeded), (Upper(E(1)) + ";" + Upper(E(2))).c_str());
    EXPECT_TRUE(spot->GetBool(Attr::HotSpotFeeded));
    EXPECT_FALSE(spot->GetBool(Attr::Q2DEnabled));
    EXPECT_TRUE(Spot(10)->IsFed());
    // Disabled before anyone hears of the placement.
    const std::vector<std::string> order = {"h10: Actions::SetEnable off", "FakeInventory: HotSpotFeeded"};
    std::vector<std::string> seen;
    for (const std::string& entry : Log()) {
        if (entry == order[0] || entry == order[1]) seen.push_back(entry);
    }
    EXPECT_EQ(seen, order);
    ASSERT_EQ(FedToInventory().size(), 1u);
    EXPECT_EQ(FedToInventory()[0]->fedItems.Size(), 2);
}

TEST_F(HotSpotTest, AMemberOfAWantedContainerFeedsBothAndAnEmptyWishListRefusesAll) {
    StartHall();
    ClearLog();
    Drop(2, 12);
    const auto fed = FedToInventory();
    // The dropped member is reported first, then the container it belongs to, and both join the
    // placed list.
    ASSERT_EQ(fed.size(), 2u);
    EXPECT_EQ(fed[0]->itemGuid, Guid::FromString(E(2).c_str()));
    EXPECT_EQ(fed[1]->itemGuid, Guid::FromString(G(50).c_str()));
    EXPECT_EQ(Entity(12)->GetString(Attr::ItemsAlreadyFeeded), (Upper(E(2)) + ";" + Upper(G(50))).c_str());
    // Two placed entries for two wanted ones: complete, although b1 never came.
    EXPECT_TRUE(Entity(12)->GetBool(Attr::HotSpotFeeded));

    ClearLog();
    // h11 wants nothing, so any drop is refused; dragging in the interface does not show it
    // either.
    Drop(1, 11);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"placed_wrong"});
    EXPECT_TRUE(FedToInventory().empty());
    Send(11, Q2DGameFeature::StartDragInInterface::Create());
    Send(11, Q2DGameFeature::StopDragInInterface::Create());
    EXPECT_TRUE(LogOf("h11: SetVisibilityMsg").empty());

    // Dragging over a hotspot that wants something shows it until the drag ends.
    ClearLog();
    Send(10, Q2DGameFeature::StartDragInInterface::Create());
    Send(10, Q2DGameFeature::StopDragInInterface::Create());
    EXPECT_EQ(LogOf("h10: SetVisibilityMsg"), (std::vector<std::string>{"h10: SetVisibilityMsg show", "h10: SetVisibilityMsg hide"}));
}

TEST_F(HotSpotTest, DropsOnTheLinkedEntityOrTakenByAMiniGameChangeNothing) {
    StartHall();
    ClearLog();
    // The mini-game takes the drop, so the hotspot plays no sound and stores nothing.
    miniGames->dropHandled = true;
    Drop(1, 10);
    EXPECT_EQ(LogOf("FakeMiniGames: Drop").size(), 1u);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Entity(10)->GetString(Attr::ItemsAlreadyFeeded), "");
    miniGames->dropHandled = false;

    // The link attaches in the first frame: the hotspot is enabled and shown while d1 is
    // away from its start.
    ClearLog();
    // One frame is enough for h13 to find d1 and attach the link.
    SpotFrame(0.1);
    EXPECT_TRUE(Spot(13)->IsLinkAttached());
    EXPECT_EQ(LogOf("h13: "), (std::vector<std::string>{"h13: Actions::SetEnable on", "h13: SetVisibilityMsg show"}));
    // A drop on the linked entity reaches the hotspot too and is refused without a sound.
    ClearLog();
    Drop(1, 3, 3);
    EXPECT_TRUE(Sounds().empty());
    // Although h13 wants a1, a drop arriving through the link is refused and only reported to the
    // inventory.
    EXPECT_EQ(LogOf("FakeInventory: WrongItemPlaced").size(), 1u);
    EXPECT_EQ(Entity(13)->GetString(Attr::ItemsAlreadyFeeded), "");

    // With a mini-game in the level the link leaves the hotspot alone.
    miniGames->gamesOfLevel["A"] = 1;
    ClearLog();
    // A click on d1 with a mini-game in level A no longer toggles h13.
    Click(3);
    EXPECT_TRUE(LogOf("h13: Actions::SetEnable").empty());

    // Once the hotspot has gone, what reaches the linked entity passes it by.
    EntityManager::Instance()->RemoveEntity(Entity(13));
    ClearLog();
    Click(3);
    Drop(1, 3, 3);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(LogOf("FakeInventory").empty());
}

TEST_F(HotSpotTest, ClickAndRefusalMessages) {
    // h10 gets a bare click message and a four-field refusal message; h12 gets a four-field click
    // message with a space and an upper-case tail, an empty easy message and a refusal message
    // that is not four fields.
    StartHall("UPDATE _Instance_Spot SET MessageOnClick = " + Quote(G(60)) + ", MessageOnWrongPlaced = " +
              Quote(G(61) + ";200;300;Left") + " WHERE Id = 'h10';\n"
              "UPDATE _Instance_Spot SET MessageOnClick = " + Quote(G(62) + "; 10;20;TOP") + ", MessageOnClickEasy = '',"
              " MessageOnWrongPlaced = 'nonsense' WHERE Id = 'h12';\n");
    ClearLog();
    Click(10);
    EXPECT_EQ(LogOf("FakeMessages: Show"), std::vector<std::string>{"FakeMessages: ShowMessage " + Upper(G(60))});
    EXPECT_EQ(Sounds(), std::vector<std::string>{"info"});

    // Easy mode with an empty easy message: the normal one, with its tail lower-cased.
    ClearLog();
    // The game mode stays easy for the rest of this test.
    GlobalAttrsManager::Instance()->SetString(Attr::GameMode, "EasyMode");
    Click(12);
    EXPECT_EQ(LogOf("FakeMessages: Show"),
              std::vector<std::string>{"FakeMessages: ShowMessageAt " + Upper(G(62)) + " (10, 20) 'top' ''"});
    EXPECT_EQ(Sounds(), std::vector<std::string>{"info"});

    ClearLog();
    Drop(1, 11);  // no message set: only the sound
    Drop(1, 12);  // not a four-field message: only the sound
    EXPECT_TRUE(LogOf("FakeMessages: Show").empty());
    // The first drop of a2 on h10 is accepted; the second is refused and shows h10's four-field
    // refusal message at (200, 300).
    Drop(2, 10);
    Drop(2, 10);
    EXPECT_EQ(LogOf("FakeMessages: Show"),
              std::vector<std::string>{"FakeMessages: ShowMessageAt " + Upper(G(61)) + " (200, 300) 'Left' ''"});
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"placed_wrong", "placed_wrong", "placed_right", "placed_wrong"}));

    // A disabled hotspot answers a click with the empty-click sound only.
    ClearLog();
    // Disabling through the attribute alone is enough for the click handler.
    Entity(10)->SetBool(Attr::Q2DEnabled, false);
    Click(10);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"click_empty_2"});
    EXPECT_TRUE(LogOf("FakeMessages").empty());
}

TEST_F(HotSpotTest, PlacedItemsAreReplayedSilentlyAtLoad) {
    StartHall();
    // No ClearLog has run, so this is what loading the level produced: h14's placed a1 is replayed
    // once, without a sound.
    const auto fed = FedToInventory();
    ASSERT_EQ(fed.size(), 1u);
    EXPECT_EQ(fed[0]->hotspotGuid, Guid::FromString(E(14).c_str()));
    EXPECT_EQ(fed[0]->itemGuid, Guid::FromString(E(1).c_str()));
    EXPECT_FALSE(fed[0]->isNew);
    EXPECT_TRUE(Sounds().empty());
    // The placed item is not asked for any more; a wanted one is, on an enabled hotspot.
    RefPtr<Q2DGameFeature::FindItemsHotspot> query = Q2DGameFeature::FindItemsHotspot::Create();
    query->itemGuid = Guid::FromString(E(1).c_str());
    Send(14, query);
    EXPECT_FALSE(query->Handled());
    Send(10, query);
    EXPECT_TRUE(query->Handled());
    EXPECT_EQ(query->hotspotGuid, Guid::FromString(E(10).c_str()));
}

TEST_F(HotSpotTest, ParticlesStartAtTheDropAndTheHintAboveTheHotspot) {
    StartHall();
    // The item-placed particle starts at the mouse position, not at the hotspot.
    MoveMouse(400, 300);
    Drop(1, 10);
    const RefPtr<Q2D::Q2DParticleEntity> placed = Spot(10)->GetItemPlacedParticle();
    ASSERT_TRUE(OnStage(placed));
    // The effect name is the name, a slash and the name again, as the configured hint shows below.
    EXPECT_EQ(placed->GetEffectName(), "itemplaced/itemplaced");
    EXPECT_FALSE(placed->repeat);
    const float4 at = placed->GetTransform().get_position();
    EXPECT_EQ(at.x(), 400.0f);
    EXPECT_EQ(at.y(), 300.0f);
    EXPECT_EQ(at.z(), 20000.0f);

    // The hint effect comes from the configuration, read when the highlight arrives.
    config->values["hotspot/hintParticle"] = "sparkle";
    Send(10, Q2DGameFeature::HighLight::Create());
    const RefPtr<Q2D::Q2DParticleEntity> hint = Spot(10)->GetHintParticle();
    ASSERT_TRUE(OnStage(hint));
    EXPECT_EQ(hint->GetEffectName(), "sparkle/sparkle");
    const float4 h = hint->GetTransform().get_position();  // the centre of the 60 by 40 area at (100, 200)
    EXPECT_EQ(h.x(), 130.0f);
    EXPECT_EQ(h.y(), 220.0f);
    EXPECT_EQ(h.z(), 1500005.0f);

    // A disabled hotspot is not highlighted; the popup hotspot never shows the mouse-in particle.
    Entity(11)->SetBool(Attr::Q2DEnabled, false);
    RefPtr<Q2DGameFeature::HighLight> highlight = Q2DGameFeature::HighLight::Create();
    // A disabled hotspot leaves the highlight unhandled, so another hotspot could take it.
    Send(11, highlight);
    EXPECT_FALSE(highlight->Handled());
    EXPECT_FALSE(OnStage(Spot(11)->GetHintParticle()));
    Entity(12)->SetBool(Attr::UseMouseInParticle, true);
    MouseIn(12);
    SpotFrame(0.1);
    EXPECT_FALSE(OnStage(Spot(12)->GetMouseInParticle()));
    EXPECT_FALSE(Spot(12)->GetPopupTextEntity().IsValid());  // no PopUpMessage
}

TEST_F(HotSpotTest, TheLabelFadesInBesideTheCursorOnItsFrame) {
    // Five frame elements, each 12 by 30 to start; the label layout below resizes and moves them.
    RefPtr<PopupServices> popup(new PopupServices);
    for (const char* id : {"popup_background_left", "popup_background_right", "popup_background_top",
                           "popup_background_bottom", "popup_background_quad"}) {
        popup->elements[id] = RefPtr<FakeElement>(new FakeElement(float2(12, 30)));
    }
    // Registered before StartHall because the label entity already exists when loading returns.
    Script::Partners::RegisterService("TextsManager", popup.Get());
    Script::Partners::RegisterService("FontManager", popup.Get());
    Script::Partners::RegisterService("QuarvelWorldPlayScreenView", popup.Get());
    StartHall("UPDATE _Instance_Spot SET PopUpMessage = " + Quote(G(70)) + " WHERE Id = 'h10';\n"
              "UPDATE _Instance_Spot SET PopUpMessage = " + Quote(G(71)) + " WHERE Id = 'h11';\n");
    // The cast holds only while the hotspot property derives from HotSpotPopupPropertyBase.
    auto* spot = static_cast<HotSpotPopupPropertyBase*>(Spot(10));
    const RefPtr<Q2D::Q2DText> label = spot->GetPopupTextEntity();
    ASSERT_TRUE(label.IsValid());
    EXPECT_FALSE(Spot(11)->GetPopupTextEntity().IsValid());  // its text is not found
    EXPECT_EQ(label->text, "Locked");
    // The label is drawn at layer 2000000, above the frame, whose quad has draw order 900000.
    EXPECT_EQ(label->layer, 2000000);
    EXPECT_EQ(popup->elements["popup_background_quad"]->drawOrder, 900000);
    EXPECT_FALSE(label->IsAttached());

    // The cursor is at (300, 200) when the mouse enters.
    MoveMouse(300, 200);
    MouseIn(10);
    EXPECT_TRUE(label->IsAttached());
    EXPECT_TRUE(popup->elements["popup_background_left"]->visible);
    SpotFrame(0.1);
    // After 0.1 s of a half-second fade the alpha is 0.1 / 0.5 = 0.2.
    EXPECT_FLOAT_EQ(label->colour.w(), 0.2f);
    // The label's right end 50 pixels left of the cursor, 40 below it; the frame around it.
    EXPECT_EQ(label->position.x(), 150.0f);
    EXPECT_EQ(label->position.y(), 240.0f);
    const FakeElement& left = *popup->elements["popup_background_left"];
    const FakeElement& right = *popup->elements["popup_background_right"];
    const FakeElement& top = *popup->elements["popup_background_top"];
    const FakeElement& bottom = *popup->elements["popup_background_bottom"];
    const FakeElement& quad = *popup->elements["popup_background_quad"];
    // The numbers fit a frame centred on the label's middle (200, 250): the quad is 190 by 28, so
    // left and right sit at 200 ∓ 95 and top and bottom at 250 ∓ 14.
    EXPECT_EQ(left.position.x(), 105.0f);
    EXPECT_EQ(left.position.y(), 250.0f);
    EXPECT_EQ(right.position.x(), 295.0f);
    EXPECT_EQ(top.size.x(), 180.0f);
    EXPECT_EQ(top.position.x(), 200.0f);
    EXPECT_EQ(top.position.y(), 236.0f);
    EXPECT_EQ(bottom.position.y(), 264.0f);
    EXPECT_EQ(quad.size.x(), 190.0f);
    EXPECT_EQ(quad.size.y(), 28.0f);
    EXPECT_EQ(quad.position.x(), 200.0f);
    EXPECT_EQ(quad.position.y(), 250.0f);
    // The quad's alpha is 0.42 times the fade, while the edges take the fade itself.
    EXPECT_FLOAT_EQ(quad.colour.w(), 0.42f * 0.2f);
    EXPECT_FLOAT_EQ(left.colour.w(), 0.2f);

    // Paused game time holds the fade.
    GameTimeSource::Instance()->Pause();
    SpotFrame(0.1);
    EXPECT_FLOAT_EQ(label->colour.w(), 0.2f);
    GameTimeSource::Instance()->Continue();
    // Four more frames bring the unpaused time to 0.5 s, so the alpha reaches 1 up to rounding.
    for (int i = 0; i < 4; i++) SpotFrame(0.1);
    EXPECT_NEAR(label->colour.w(), 1.0f, 1e-5);
    // The fade time is reset to -1 once the fade is over.
    SpotFrame(0.1);  // past half a second: the fade is over
    EXPECT_EQ(label->colour.w(), 1.0f);
    EXPECT_EQ(spot->GetPopupFadeTime(), -1.0f);

    // Out and in again: the fade starts from 0.
    MouseOut(10);
    EXPECT_FALSE(label->IsAttached());
    EXPECT_FALSE(top.visible);
    EXPECT_EQ(quad.colour.w(), 0.0f);
    MouseIn(10);
    SpotFrame(0.1);
    EXPECT_FLOAT_EQ(label->colour.w(), 0.2f);

    // While an item is dragged in the interface, the label ignores the mouse.
    MouseOut(10);
    // While the drag lasts, a mouse-in does not attach the label; after the drag ends the next one
    // does.
    Send(10, Q2DGameFeature::StartDragInInterface::Create());
    MouseIn(10);
    EXPECT_FALSE(label->IsAttached());
    Send(10, Q2DGameFeature::StopDragInInterface::Create());
    MouseIn(10);
    EXPECT_TRUE(label->IsAttached());

    // The services are unregistered only after the world stops, so later tests start without them.
    Stop();
    Script::Partners::UnregisterService("TextsManager");
    Script::Partners::UnregisterService("FontManager");
    Script::Partners::UnregisterService("QuarvelWorldPlayScreenView");
}

}  // namespace
