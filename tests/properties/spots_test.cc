// Switch and zoom spots: the target level's title (texts table, missing rows and Guids), the
// level switch on a click, the tooltip following the cursor on either side and widened for a
// long title, the pulse of the highlighted picture, the four-second hint highlight in game
// time (frozen while the time source is paused), the key L on enabled and disabled zoom
// spots, the zoom sound and the zoom container question.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/core/factory.h"
#include "game/basegamefeatureunit.h"
#include "game/messages/q2dgamefeature/findzoomcontainer.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/areaswitchspotproperty.h"
#include "properties/q2dswitchspotproperty.h"
#include "properties/worldstage.h"
#include "properties/zoomspotproperty.h"
#include "render/input/inputserver.h"
#include "script/partners.h"
#include "script/partners/fontpartner.h"
#include "script/partners/playscreenpartner.h"
#include "script/partners/textspartner.h"
#include "tests/properties/propertyworld.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Q2DGameFeature::AreaSwitchSpotProperty;
using Q2DGameFeature::ZoomSpotProperty;

// Guid string of the study level's title. The study row's NormalName holds it, and the fake texts
// map it to "The Study".
const char* const StudyTitleId = "00000000-0000-4000-8000-000000000077";

class FakeTexts : public Core::RefCounted, public Script::TextsPartner {
public:
    String GetLocalisation() override { return "En"; }
    void LoadLocalisation() override {}
    // Texts are found by the Guid's string form. An unknown id returns the member notFound by
    // reference, which stays valid as long as the fake exists.
    const String& GetText(const Guid& id) const override {
        auto it = texts.find(id.AsString().AsCharPtr());
        return it != texts.end() ? it->second : notFound;
    }
    String GetNotFoundText() const override { return notFound; }
    std::map<std::string, String> texts;
    String notFound = "!TEXT ID NOT FOUND!";
};

// Every title measures `width` by 20 pixels.
class FakeFonts : public Core::RefCounted, public Script::FontPartner {
public:
    // Every argument is ignored. Only the returned width and the height of 20 differ from zero.
    float4 MeasureText(float, float, float, float, int32_t, const String&, const String&) override {
        return float4(0.0f, 0.0f, width, 20.0f);
    }
    float width = 100.0f;
};

class FakeTooltip : public Script::ScreenElement {
public:
    // Each setter records its value so tests can read what the spot set. Size starts at the
    // tooltip's own 200 by 60, and renders counts Render calls.
    void SetVisible(bool v) override { visible = v; }
    void SetPosition(const float2& p) override { position = p; }
    float2 GetPosition() const override { return position; }
    void SetSize(const float2& s) override { size = s; }
    float2 GetSize() const override { return size; }
    void SetColor(const float4&) override {}
    void SetDrawOrder(int32_t order) override { drawOrder = order; }
    void Render() override { renders++; }
    bool visible = false;
    float2 position = float2(0, 0);
    float2 size = float2(200, 60);
    int32_t drawOrder = 0;
    int renders = 0;
};

class FakePlayScreen : public Core::RefCounted, public Script::PlayScreenPartner {
public:
    // Only the switch-level tooltip in the buttons view is found. Setting tooltip to null makes
    // this lookup return no element.
    RefPtr<Script::ScreenElement> FindViewElement(const String& view, const String& id) override {
        if (view == "buttons" && id == "switchlevel_tooltip") return tooltip.Cast<Script::ScreenElement>();
        return nullptr;
    }
    RefPtr<FakeTooltip> tooltip = RefPtr<FakeTooltip>(new FakeTooltip);
};

class FakeSound : public Game::Manager {
public:
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Only StartEffect messages are recorded, by effect name in arrival order; other messages
        // are ignored.
        if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
            played.push_back(static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr());
        }
    }
    std::vector<std::string> played;
};

class SpotsTest : public PropertyTest::PropertyWorld {
protected:
    void SetUp() override {
        PropertyWorld::SetUp();
        // The levels table with a titled level, one without a title and one with a broken id.
        const RefPtr<Db::Database>& world = dbServer->GetGameDatabase();
        world->Close();
        ASSERT_EQ(DbTest::Sqlite(temp.File("world.db4"),
                                 std::string("CREATE TABLE _Instance_Levels (Id TEXT, Name TEXT, NormalName TEXT);"
                                             "INSERT INTO _Instance_Levels VALUES ('study', 'study', '") +
                                     StudyTitleId +
                                     "'), ('attic', 'attic', ''), ('cellar', 'cellar', 'not-a-guid');"),
                  "");
        ASSERT_TRUE(world->Open());
        texts->texts[StudyTitleId] = "The Study";
        // The fakes are registered under the service names the spots look up. TearDown unregisters
        // the same four names.
        Script::Partners::RegisterService("TextsManager", texts.Get());
        Script::Partners::RegisterService("FontManager", fonts.Get());
        Script::Partners::RegisterService("QuarvelWorldPlayScreenView", screen.Get());
        Script::Partners::RegisterService("SoundManager", sound.Get());
        // The base unit is where the switch spot's click leaves the level to switch to. The input
        // server carries the mouse and key events the spots read.
        baseUnit = BaseGameFeatureUnit::Create();
        inputServer = Input::InputServer::Create();
        inputServer->Open();
    }
    void TearDown() override {
        // The same four names SetUp registered are unregistered before the entities are removed.
        for (const char* name : {"TextsManager", "FontManager", "QuarvelWorldPlayScreenView", "SoundManager"}) {
            Script::Partners::UnregisterService(name);
        }
        PropertyWorld::TearDown();
        inputServer->Close();
        inputServer = nullptr;
        baseUnit = nullptr;
    }

    /// A spot of the category with its property and a recorder of the picture's messages.
    RefPtr<Game::Entity> Spot(const RefPtr<Game::Property>& property, const char* category, const char* target = "",
                              bool enabled = true) {
        Array<Attr::Attribute> attrs;
        // Guids count up from 500 with the entities made so far, so each spot in a test is
        // distinct.
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(500 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Transform, At(100, 100, 10)));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, enabled));
        attrs.Append(Attr::Attribute(Attr::Q2DTargetScreen, target));
        // The recorder hears the picture's show and colour messages. It is listed before the
        // spot's property, and only the newest spot's recorder stays in the field.
        recorder = new SceneTest::Recorder(
            {&Q2DGraphicsFeature::SetVisibilityMsg::Id, &Q2DGraphicsFeature::SetColour::Id});
        return Make(category, attrs, {RefPtr<Game::Property>(recorder), property});
    }
    RefPtr<Game::Entity> Switch(const char* target = "study") {
        // Each call replaces switchSpot, so tests that make several spots check the last one.
        switchSpot = AreaSwitchSpotProperty::Create();
        return Spot(switchSpot.Cast<Game::Property>(), "SwitchSpot", target);
    }
    void MoveMouse(float x, float y) {
        // An absolute mouse move is queued on the input server. Frames calls BeginFrame on the
        // input server, and the spot sees the move in its frame.
        Input::InputEvent move(Input::InputEvent::MouseMove);
        move.SetAbsMousePos(float2(x, y));
        move.SetFlag(true);
        inputServer->PutEvent(move);
    }
    /// Frames of the input server and the entities.
    void Frames(int count, double dt) {
        // The input server begins its frame before each entity frame, so queued events are visible
        // in that frame.
        for (int i = 0; i < count; i++) {
            inputServer->BeginFrame();
            Frame(dt);
        }
    }
    /// The picture's last shown state, -1 when nothing was sent.
    int LastVisibility(SceneTest::Recorder* r) const {
        // Returns 1 or 0 for the last show or hide the recorder heard.
        auto shown = r->Heard<Q2DGraphicsFeature::SetVisibilityMsg>();
        return shown.empty() ? -1 : int(shown.back()->visible);
    }
    static float LastAlpha(SceneTest::Recorder* r) {
        // -1 means no colour was sent. Otherwise this is the pulse's alpha.
        auto colours = r->Heard<Q2DGraphicsFeature::SetColour>();
        return colours.empty() ? -1.0f : colours.back()->colour.w();
    }
    template <class T>
    static void Tell(const RefPtr<Game::Entity>& entity) {
        // Sends a freshly created message of type T with its default fields.
        Send(entity, RefPtr<Messaging::Message>(T::Create()));
    }

    RefPtr<FakeTexts> texts = RefPtr<FakeTexts>(new FakeTexts);
    RefPtr<FakeFonts> fonts = RefPtr<FakeFonts>(new FakeFonts);
    RefPtr<FakePlayScreen> screen = RefPtr<FakePlayScreen>(new FakePlayScreen);
    RefPtr<FakeSound> sound = RefPtr<FakeSound>(new FakeSound);
    RefPtr<BaseGameFeatureUnit> baseUnit;
    RefPtr<Input::InputServer> inputServer;
    RefPtr<AreaSwitchSpotProperty> switchSpot;
    // A raw pointer to the newest spot's recorder, which the entity holds through the RefPtr made
    // in Spot.
    SceneTest::Recorder* recorder = nullptr;
};

// --- switch spots -----------------------------------------------------------------------------

TEST_F(SpotsTest, TitleIsTheTargetLevelsTextOrEmpty) {
    // A title comes only from a level row with a valid title Guid. An empty id, an id that is not
    // a Guid, an unknown level and an empty target all give an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"study", "The Study"}, {"attic", ""}, {"cellar", ""}, {"nowhere", ""}, {"", ""}};
    for (const auto& [target, title] : cases) {
        SCOPED_TRACE(target);
        Switch(target);
        ASSERT_TRUE(switchSpot->GetTitleText().IsValid());
        EXPECT_STREQ(switchSpot->GetTitleText()->text.AsCharPtr(), title);
        // Every title has the same layer and format, whatever its text.
        EXPECT_EQ(switchSpot->GetTitleText()->layer, 2000000);
        EXPECT_EQ(switchSpot->GetTitleText()->format, 10);
    }
    // The tooltip is drawn at the title's draw order.
    EXPECT_EQ(screen->tooltip->drawOrder, 2000000);
}

TEST_F(SpotsTest, ClickAsksForTheTargetLevelAndAnEmptyTargetDoesNothing) {
    RefPtr<Game::Entity> nowhere = Switch("");
    // With no target a click leaves the level to switch empty.
    Tell<Q2DInputFeature::Clicked>(nowhere);
    EXPECT_TRUE(baseUnit->GetLevelToSwitch().IsEmpty());
    RefPtr<Game::Entity> door = Switch("study");
    Tell<Q2DInputFeature::MouseIn>(door);
    ASSERT_TRUE(screen->tooltip->visible);
    Tell<Q2DInputFeature::Clicked>(door);
    // A click on a spot with a target leaves its level name with the base unit.
    EXPECT_STREQ(baseUnit->GetLevelToSwitch().AsCharPtr(), "study");
    // The level's last frame, which the loading screen shows, has no title or tooltip; the
    // spot, still highlighted until the level goes, draws no tooltip into the next level.
    EXPECT_FALSE(switchSpot->GetTitleText()->IsAttached());
    EXPECT_FALSE(screen->tooltip->visible);
    Frames(1, 0.02);
    // After the click no frame renders the tooltip, although the spot was entered and never left.
    EXPECT_EQ(screen->tooltip->renders, 0);
}

TEST_F(SpotsTest, MouseOverShowsPictureTitleAndTooltipWidenedForALongTitle) {
    fonts->width = 300.0f;  // 300 + 40 is wider than the tooltip's 200
    RefPtr<Game::Entity> door = Switch();
    EXPECT_EQ(LastVisibility(recorder), 0);  // hidden from activation on
    EXPECT_FALSE(switchSpot->GetTitleText()->IsAttached());

    Tell<Q2DInputFeature::MouseIn>(door);
    EXPECT_EQ(LastVisibility(recorder), 1);
    EXPECT_TRUE(switchSpot->GetTitleText()->IsAttached());
    EXPECT_TRUE(screen->tooltip->visible);
    // 300 plus 40 is wider than 200, so the width becomes 340 while the height keeps its 60.
    EXPECT_EQ(screen->tooltip->size.x(), 340.0f);
    EXPECT_EQ(screen->tooltip->size.y(), 60.0f);
    Frames(1, 0.02);
    // Each frame while the tooltip is shown renders it once.
    EXPECT_EQ(screen->tooltip->renders, 1);

    Tell<Q2DInputFeature::MouseOut>(door);
    EXPECT_EQ(LastVisibility(recorder), 0);
    EXPECT_FALSE(switchSpot->GetTitleText()->IsAttached());
    EXPECT_FALSE(screen->tooltip->visible);
    // Leaving the spot gives the tooltip its own width of 200 back, and later frames no longer
    // render it.
    EXPECT_EQ(screen->tooltip->size.x(), 200.0f);
    Frames(1, 0.02);
    EXPECT_EQ(screen->tooltip->renders, 1);

    // A short title keeps the tooltip's own width.
    fonts->width = 100.0f;
    Tell<Q2DInputFeature::MouseIn>(door);
    EXPECT_EQ(screen->tooltip->size.x(), 200.0f);
}

// A level that is left empties its stage before its entities go: the spot under the
// pointer still takes its tooltip down, which would otherwise stay over the next level.
TEST_F(SpotsTest, LeavingTheLevelTakesTheTooltipDownAfterTheStageWasEmptied) {
    fonts->width = 300.0f;
    RefPtr<Game::Entity> door = Switch();
    Tell<Q2DInputFeature::MouseIn>(door);
    ASSERT_TRUE(screen->tooltip->visible);
    // The title leaves the stage first, as when a level empties its stage. OnDeactivate must still
    // hide the tooltip and give back its width of 200.
    Q2DGameFeature::WorldStage()->RemoveEntity(switchSpot->GetTitleText().Cast<Q2D::Q2DEntity>());
    switchSpot->OnDeactivate();
    EXPECT_FALSE(screen->tooltip->visible);
    EXPECT_EQ(screen->tooltip->size.x(), 200.0f);
}

TEST_F(SpotsTest, TooltipFollowsTheCursorOnEitherSideAndKeepsOffTheTop) {
    // Tooltip 200 by 60: right of the cursor up to x = 700, left of it beyond; py below 50
    // moves it 100 pixels down.
    struct Case {
        float mx, my, px, py;
    };
    // px and py are the tooltip's centre. At x 700 or less it sits at cursor + 150, otherwise at
    // cursor - 120. It sits 10 pixels above the cursor, and when that is above 50 it moves 100
    // down: my 40 gives 30, then 130.
    const Case cases[] = {{700, 300, 850, 290}, {701, 300, 581, 290}, {100, 40, 250, 130}, {100, 60, 250, 50}};
    RefPtr<Game::Entity> door = Switch();
    Tell<Q2DInputFeature::MouseIn>(door);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mx);
        SCOPED_TRACE(c.my);
        MoveMouse(c.mx, c.my);
        Frames(1, 0.02);
        EXPECT_EQ(screen->tooltip->position.x(), c.px);
        EXPECT_EQ(screen->tooltip->position.y(), c.py);
        const RefPtr<Q2D::Q2DText>& title = switchSpot->GetTitleText();
        // The title is placed at the tooltip's corner, the centre minus half of 200 by 60, and
        // takes the tooltip's width.
        EXPECT_EQ(title->position.x(), c.px - 100.0f);
        EXPECT_EQ(title->position.y(), c.py - 30.0f);
        EXPECT_EQ(title->size.x(), 200.0f);
    }
}

// A spot's area does not move the tooltip: over a door panel 100 by 80 it stays at the
// cursor's height wherever the cursor is over the panel, off the top as anywhere else.
TEST_F(SpotsTest, TooltipStaysAtTheCursorsHeightOverASpotsArea) {
    struct Case {
        float top, mx, my, px, py;
    };
    // The panel spans x 100 to 200 and y top to top + 80. Every case follows the same rule as
    // without an area: 10 pixels above the cursor, left of it beyond 700, and 100 down when above
    // 50.
    const Case cases[] = {{100, 150, 105, 300, 95},
                          {100, 150, 175, 300, 165},
                          {200, 701, 240, 581, 230},
                          {20, 150, 40, 300, 130},
                          {690, 150, 760, 300, 750}};
    RefPtr<Game::Entity> door = Switch();
    // The panel size and each case's top are set on the live entity after activation.
    door->SetFloat4(Attr::Q2DInputSize, float4(100.0f, 80.0f, 0.0f, 0.0f));
    Tell<Q2DInputFeature::MouseIn>(door);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        SCOPED_TRACE(c.my);
        door->SetMatrix44(Attr::Transform, At(100, c.top, 10));
        MoveMouse(c.mx, c.my);
        Frames(1, 0.02);
        EXPECT_EQ(screen->tooltip->position.x(), c.px);
        EXPECT_EQ(screen->tooltip->position.y(), c.py);
        EXPECT_EQ(switchSpot->GetTitleText()->position.y(), c.py - 30.0f);
    }
}

TEST_F(SpotsTest, WithoutTheTooltipElementTheTitleStillShows) {
    screen->tooltip = nullptr;
    RefPtr<Game::Entity> door = Switch();
    Tell<Q2DInputFeature::MouseIn>(door);
    MoveMouse(100, 300);
    Frames(1, 0.02);
    EXPECT_TRUE(switchSpot->GetTitleText()->IsAttached());
    // With no element the spot keeps its default size. Its position at cursor x 100 is still 250,
    // as with a 200-wide tooltip element.
    EXPECT_EQ(switchSpot->GetTooltipSize().x(), AreaSwitchSpotProperty::DefaultTooltipSize.x());
    EXPECT_EQ(switchSpot->GetTooltipPosition().x(), 250.0f);
}

TEST_F(SpotsTest, PulseHalvesTheAlphaMidwayAndRestartsAfterThreeAndAHalfSeconds) {
    RefPtr<Game::Entity> door = Switch();
    Tell<Q2DInputFeature::MouseIn>(door);
    // Seven frames of 0.25 s is 1.75 s, half of the 3.5 s pulse, when the alpha is at its lowest
    // of 0.5.
    Frames(7, 0.25);
    EXPECT_FLOAT_EQ(LastAlpha(recorder), 0.5f);
    Frames(7, 0.25);
    // After 3.5 s the alpha is back to 1, and the next frame starts a new pulse.
    EXPECT_FLOAT_EQ(LastAlpha(recorder), 1.0f);
    Frames(1, 0.25);  // the pulse has begun again
    EXPECT_LT(LastAlpha(recorder), 1.0f);
    Tell<Q2DInputFeature::MouseOut>(door);
    // Leaving the spot puts the pulse factor back to 1.
    EXPECT_EQ(switchSpot->GetPulseFactor(), 1.0f);
}

TEST_F(SpotsTest, HintHighlightLastsFourSecondsOfGameTimeWithoutTooltip) {
    RefPtr<Game::Entity> door = Switch();
    Tell<Q2DGameFeature::HighLight>(door);
    // The hint highlight shows the picture at once.
    EXPECT_EQ(LastVisibility(recorder), 1);
    // A paused time source moves neither the pulse nor the hint's clock.
    time->Pause();
    Frames(10, 1.0);
    EXPECT_TRUE(switchSpot->IsHighlighted());
    EXPECT_FLOAT_EQ(LastAlpha(recorder), 1.0f);
    time->Continue();
    // A mouse-in during the hint shows the title but renders no tooltip, and the hint's end
    // switches the highlight off with the mouse still over the spot.
    Tell<Q2DInputFeature::MouseIn>(door);
    EXPECT_TRUE(switchSpot->GetTitleText()->IsAttached());
    // Three seconds of running game time do not reach the hint's four.
    Frames(3, 1.0);
    EXPECT_TRUE(switchSpot->IsHighlighted());
    EXPECT_EQ(screen->tooltip->renders, 0);
    Frames(1, 1.0);
    // The fourth second ends the hint, and the highlight goes off although the mouse is still over
    // the spot.
    EXPECT_FALSE(switchSpot->IsHighlighted());
    EXPECT_FALSE(switchSpot->IsHintHighlighted());
    EXPECT_EQ(LastVisibility(recorder), 0);
}

TEST_F(SpotsTest, SecondClassNameIsTheSameSwitchSpot) {
    // Creating the spot under the second class name yields an AreaSwitchSpotProperty, and the
    // first name still creates one too.
    RefPtr<Core::RefCounted> made(Factory::Instance()->Create("Q2DGameFeature::Q2DSwitchSpotProperty"));
    ASSERT_TRUE(made.IsValid());
    EXPECT_NE(dynamic_cast<AreaSwitchSpotProperty*>(made.Get()), nullptr);
    RefPtr<Core::RefCounted> area(Factory::Instance()->Create("Q2DGameFeature::AreaSwitchSpotProperty"));
    EXPECT_TRUE(area.IsValid());
}

// --- zoom spots -------------------------------------------------------------------------------

class ZoomSpotsTest : public SpotsTest {
protected:
    struct Zoom {
        // A zoom spot's entity, its property and a raw pointer to its recorder, which the entity
        // holds.
        RefPtr<Game::Entity> entity;
        RefPtr<ZoomSpotProperty> property;
        SceneTest::Recorder* recorder;
    };
    Zoom MakeZoom(bool enabled = true, const Guid& toContainer = Guid()) {
        Zoom zoom;
        zoom.property = ZoomSpotProperty::Create();
        Array<Attr::Attribute> attrs;
        // Zoom spots count up from 600 and have no transform. ToContainer is set only when a valid
        // Guid is passed, so a plain spot has none.
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(600 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, enabled));
        if (toContainer.IsValid()) attrs.Append(Attr::Attribute(Attr::ToContainer, toContainer));
        zoom.recorder = new SceneTest::Recorder(
            {&Q2DGraphicsFeature::SetVisibilityMsg::Id, &Q2DGraphicsFeature::SetColour::Id});
        zoom.entity = Make("SwitchSpot", attrs, {RefPtr<Game::Property>(zoom.recorder), zoom.property.Cast<Game::Property>()});
        return zoom;
    }
    void PressL() {
        // The key event is queued after the input server's BeginFrame and is read in the 0.1 s
        // frame that follows.
        inputServer->BeginFrame();
        Input::InputEvent down(Input::InputEvent::KeyDown);
        down.SetKey(Input::Key::L);
        inputServer->PutEvent(down);
        Frame(0.1);
    }
};

TEST_F(ZoomSpotsTest, KeyLHighlightsEnabledSpotsForFourSeconds) {
    Zoom a = MakeZoom(true), b = MakeZoom(true), off = MakeZoom(false);
    // A disabled spot is hidden from activation on.
    EXPECT_EQ(LastVisibility(off.recorder), 0);
    PressL();
    EXPECT_TRUE(a.property->IsHintHighlighted());
    EXPECT_TRUE(b.property->IsHighlighted());
    EXPECT_FALSE(off.property->IsHighlighted());
    // The L key shows enabled spots only, and the disabled one stays hidden.
    EXPECT_EQ(LastVisibility(a.recorder), 1);
    EXPECT_EQ(LastVisibility(off.recorder), 0);
    Frames(39, 0.1);  // the key went down 0.1 s before these frames: 4.0 s in all
    EXPECT_TRUE(a.property->IsHighlighted());
    Frames(1, 0.1);
    // The 40th frame of 0.1 s completes the four seconds, and both enabled spots are switched off
    // and hidden.
    EXPECT_FALSE(a.property->IsHighlighted());
    EXPECT_FALSE(b.property->IsHighlighted());
    EXPECT_EQ(LastVisibility(b.recorder), 0);
}

TEST_F(ZoomSpotsTest, PulseAndHintTimerFreezeWhilePausedAndMouseInKeepsPulsing) {
    Zoom zoom = MakeZoom();
    EXPECT_EQ(zoom.property->GetPulseFactor(), 1.0f);  // switched off at activation
    Tell<Q2DInputFeature::MouseIn>(zoom.entity);
    Frames(7, 0.25);
    // The zoom spot pulses like the switch spot: 0.5 at 1.75 s and 1 at 3.5 s.
    EXPECT_FLOAT_EQ(LastAlpha(zoom.recorder), 0.5f);
    Frames(7, 0.25);
    EXPECT_FLOAT_EQ(LastAlpha(zoom.recorder), 1.0f);
    Tell<Q2DInputFeature::MouseOut>(zoom.entity);
    EXPECT_EQ(LastVisibility(zoom.recorder), 0);

    Tell<Q2DGameFeature::HighLight>(zoom.entity);
    // The hint's clock and the pulse stay frozen over ten paused seconds.
    time->Pause();
    Frames(10, 1.0);
    EXPECT_TRUE(zoom.property->IsHighlighted());
    EXPECT_FLOAT_EQ(LastAlpha(zoom.recorder), 1.0f);
    time->Continue();
    Tell<Q2DInputFeature::MouseIn>(zoom.entity);
    Frames(3, 1.0);
    // Three running seconds keep the hint, even with the mouse over the spot.
    EXPECT_TRUE(zoom.property->IsHighlighted());
    Frames(1, 1.0);
    // The fourth running second ends it.
    EXPECT_FALSE(zoom.property->IsHighlighted());
}

TEST_F(ZoomSpotsTest, ClickPlaysTheZoomSound) {
    Zoom zoom = MakeZoom();
    Tell<Q2DInputFeature::Clicked>(zoom.entity);
    // The click plays the zoom effect once and does not highlight the spot.
    ASSERT_EQ(sound->played.size(), 1u);
    EXPECT_EQ(sound->played[0], "zoom");
    EXPECT_FALSE(zoom.property->IsHighlighted());
}

TEST_F(ZoomSpotsTest, FindZoomContainerIsAnsweredByTheFirstMatchingSpotOnly) {
    const Guid desk = GuidOf(900);
    Zoom first = MakeZoom(true, desk), second = MakeZoom(true, desk), plain = MakeZoom();
    EXPECT_EQ(first.property->GetToContainer(), desk);

    RefPtr<Q2DGameFeature::FindZoomContainer> ask = Q2DGameFeature::FindZoomContainer::Create();
    ask->containerGuid = desk;
    // plain does not match desk, first answers, and second does not answer because the message is
    // already handled.
    for (const Zoom* z : {&plain, &first, &second}) Send(z->entity, ask);
    EXPECT_TRUE(ask->Handled());
    EXPECT_EQ(ask->zoomSpotGuid, first.entity->GetGuid(Attr::Guid));

    RefPtr<Q2DGameFeature::FindZoomContainer> other = Q2DGameFeature::FindZoomContainer::Create();
    other->containerGuid = GuidOf(901);
    Send(first.entity, other);
    // A spot whose ToContainer differs leaves the question unhandled and its zoomSpotGuid empty.
    EXPECT_FALSE(other->Handled());
    EXPECT_FALSE(other->zoomSpotGuid.IsValid());

    // A spot without ToContainer answers only the nil question.
    RefPtr<Q2DGameFeature::FindZoomContainer> nil = Q2DGameFeature::FindZoomContainer::Create();
    // The question's container Guid is left empty, which matches plain's missing ToContainer, so
    // plain answers with its own Guid.
    Send(plain.entity, nil);
    EXPECT_TRUE(nil->Handled());
    EXPECT_EQ(nil->zoomSpotGuid, plain.entity->GetGuid(Attr::Guid));
}

}  // namespace
