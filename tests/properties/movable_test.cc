// The movable, counter view and hint properties on the scene tests' world: clicks, slides
// and their ends, script requests, the hover effect at fixed frames, the two-picture movable
// saved open; the counter's label and numbers laid out and kept on the stage; hints taken
// with and without a new effect. Stand-ins answer for the configuration, the texts and the
// play screen's view container.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "coreui/render/messages/particlefinished.h"
#include "game/configmanagerbase.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/counterviewproperty.h"
#include "properties/hintproperty.h"
#include "properties/q2dmovableproperty.h"
#include "script/actions/setenable.h"
#include "script/countermanager.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"
#include "script/partners/viewcontainerpartner.h"
#include "tests/properties/propertyworld.h"

namespace {

using Q2DGameFeature::CounterViewProperty;
using Q2DGameFeature::Q2DMovableProperty;
using Q2DGraphicsFeature::SetPosition;
using Q2DGraphicsFeature::SetVisibilityMsg;
using SceneTest::Recorder;

// --- stand-ins --------------------------------------------------------------------------------

class StubConfig : public ConfigManagerBase {
public:
    // True if either map holds the key. GetString and GetFloat4 use at(), which throws
    // std::out_of_range for a key in neither map.
    bool HasAttr(const String& section, const String& attr) const override {
        return values.count(Key(section, attr)) > 0 || colours.count(Key(section, attr)) > 0;
    }
    String GetString(const String& section, const String& attr) const override {
        return values.at(Key(section, attr)).c_str();
    }
    float4 GetFloat4(const String& section, const String& attr) const override { return colours.at(Key(section, attr)); }
    // Joins section and attribute as "section/attr", so config->values["movable/particle"] answers
    // GetString("movable", "particle").
    static std::string Key(const String& section, const String& attr) {
        return std::string(section.AsCharPtr()) + "/" + attr.AsCharPtr();
    }
    std::map<std::string, std::string> values;
    std::map<std::string, float4> colours;
};

class StubTexts : public Game::Manager, public Script::TextsPartner {
public:
    String GetLocalisation() override { return "En"; }
    void LoadLocalisation() override {}
    // Only the single guid known has a text; every other guid gets the not-found text. The
    // references returned point at members, so they live as long as this object.
    const String& GetText(const Guid& id) const override { return id == known ? knownText : notFound; }
    String GetNotFoundText() const override { return notFound; }
    Guid known;
    String knownText = "Keys found:";
    String notFound = "!TEXT ID NOT FOUND!";
};

class StubViews : public Game::Manager, public Script::ViewContainerPartner {
public:
    struct Effect {
        std::string window, name;
        float2 position;
        bool finished = false;
    };
    // "playscreen" is the only window reported.
    bool HasWindow(const String& id) const override { return id == "playscreen"; }
    // Handles are 1-based positions in effects, so the first effect is handle 1 and handle 0 never
    // names one. IsEffectFinished maps a handle back with handle - 1.
    int32_t AddParticleEffect(const String& window, const String& name, const float2& position) override {
        effects.push_back({window.AsCharPtr(), name.AsCharPtr(), position});
        return int32_t(effects.size());
    }
    // Reports the finished flag that a test sets by hand. at() throws for a handle that was never
    // given out.
    bool IsEffectFinished(int32_t handle) const override { return effects.at(size_t(handle - 1)).finished; }
    std::vector<Effect> effects;
};

// Writes the bytes that AsBinary returns, in its order, as an SQLite blob literal with two
// uppercase hex digits per byte.
std::string GuidBlob(const Guid& guid) {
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

class MovableTest : public PropertyTest::PropertyWorld {
protected:
    void SetUp() override {
        // The saved counters: 900 at 3 of 7, 901 at 5 of 5, 902 at 1 of 4.
        ASSERT_EQ(DbTest::Sqlite(temp.File("world.db4"),
                                 "CREATE TABLE _Instance_Counters (Guid BLOB PRIMARY KEY, Name TEXT, Value INTEGER,"
                                 " Maximum INTEGER); INSERT INTO _Instance_Counters VALUES (" +
                                     GuidBlob(GuidOf(900)) + ", 'keys', 3, 7), (" + GuidBlob(GuidOf(901)) +
                                     ", 'full', 5, 5), (" + GuidBlob(GuidOf(902)) + ", 'late', 1, 4);"),
                  "");
        PropertyWorld::SetUp();
        config = new StubConfig;
        texts = new StubTexts;
        views = new StubViews;
        // Registered by name after the base set-up. TearDown unregisters the same three names.
        Script::Partners::RegisterService("ConfigManager", config.Get());
        Script::Partners::RegisterService("TextsManager", texts.Get());
        Script::Partners::RegisterService("ViewContainer", views.Get());
        // The quad model "lid_open", 60 by 30, which the two-picture tests use as the end picture.
        WriteModel("lid_open", Qmdl::Writer().Quad("lid_open", 60, 30, "lid"));
    }
    void TearDown() override {
        Script::Partners::UnregisterService("ConfigManager");
        Script::Partners::UnregisterService("TextsManager");
        Script::Partners::UnregisterService("ViewContainer");
        PropertyWorld::TearDown();
        // The counter manager exists only in the tests that called Counters(). It is deactivated
        // after the world is torn down and then dropped.
        if (counters.IsValid()) counters->OnDeactivate();
        counters = nullptr;
    }

    // --- movables ---
    struct Shape {
        // By default the slide runs 200 pixels to the right along y = 200, starting closed and
        // enabled.
        float2 start{100, 200}, end{300, 200};
        const char* endPicture = "";
        bool atStart = true;
        bool enabled = true;
    };
    /// A movable at (100, 200, 5) with a click area of 40 by 20 (60 by 30 open), a picture
    /// of 80 by 40, and a recorder of what it hands itself.
    RefPtr<Game::Entity> Movable(const Shape& s, Array<Attr::Attribute> attrs = {}) {
        // Guids 500, 501 and so on follow the number of entities made so far, so each movable in a
        // test gets its own.
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(500 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Transform, At(100, 200, 5)));
        // x and y are the closed click size and z and w the open one. The two-picture test expects
        // the pairs swapped while open.
        attrs.Append(Attr::Attribute(Attr::Q2DInputSize, float4(40, 20, 60, 30)));
        attrs.Append(Attr::Attribute(Attr::NormalSize, float4(80, 40, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, s.enabled));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        attrs.Append(Attr::Attribute(Attr::PositionStart, s.atStart));
        attrs.Append(Attr::Attribute(Attr::Q2DMovableStartPosition, float4(s.start.x(), s.start.y(), 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DMovableEndPosition, float4(s.end.x(), s.end.y(), 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DGraphicsEnd, s.endPicture));
        // The transform used while open with an end picture, (500, 400, 7). It is checked against
        // the closed (100, 200, 5).
        attrs.Append(Attr::Attribute(Attr::TransformEnd, At(500, 400, 7)));
        attrs.Append(Attr::Attribute(Attr::Q2DInputClickMask, "lid"));
        attrs.Append(Attr::Attribute(Attr::Q2DInputClickMaskEnd, "lid_end"));
        // movable and recorder are replaced on every call, so they always refer to the newest
        // movable.
        movable = Q2DMovableProperty::Create();
        // Records only SetPosition and SetVisibilityMsg reaching the entity; the tests read them
        // back with Heard<T>().
        recorder = new Recorder({&SetPosition::Id, &SetVisibilityMsg::Id});
        return Make("Item", attrs, {movable.Cast<Game::Property>(), recorder.Cast<Game::Property>()});
    }
    void Click(const RefPtr<Game::Entity>& e) { Send(e, Q2DInputFeature::Clicked::Create()); }
    void MouseIn(const RefPtr<Game::Entity>& e) { Send(e, Q2DInputFeature::MouseIn::Create()); }
    void MouseOut(const RefPtr<Game::Entity>& e) { Send(e, Q2DInputFeature::MouseOut::Create()); }
    // Ends the animation with the given id, which may or may not be the movable's own.
    void Finished(const RefPtr<Game::Entity>& e, const Guid& id) {
        RefPtr<Q2DGraphicsFeature::AnimationFinished> msg = Q2DGraphicsFeature::AnimationFinished::Create();
        msg->animationId = id;
        Send(e, msg);
    }
    // Carries no entity guid. true asks for open and false for closed.
    void Request(const RefPtr<Game::Entity>& e, bool open) {
        RefPtr<Q2DGameFeature::SetMovableState> msg = Q2DGameFeature::SetMovableState::Create();
        msg->state = open;
        Send(e, msg);
    }
    void Enable(const RefPtr<Game::Entity>& e, bool state) {
        RefPtr<Actions::SetEnable> msg = Actions::SetEnable::Create();
        msg->state = state;
        Send(e, msg);
    }
    // A valid particle is not enough; the effect counts as shown only while its entity is on the
    // stage.
    bool HoverShown() const {
        const RefPtr<Q2D::Q2DParticleEntity>& p = movable->GetHoverParticle();
        return p.IsValid() && StageEntities().FindIndex(p.Cast<Q2D::Q2DEntity>()) != -1;
    }
    /// The renderer's end query of the newest effect answered: it has ended.
    void ReportEnd() {
        // Needs at least one query, and the newest must be a ParticleFinished. It is answered as
        // ended and marked handled.
        ASSERT_FALSE(renderer.queries.empty());
        RefPtr<Messaging::Message> query = renderer.queries.back();
        ASSERT_TRUE(query->CheckId(CoreUI::ParticleFinished::Id));
        query.Cast<CoreUI::ParticleFinished>()->finished = true;
        query->SetHandled();
    }

    // --- counter views ---
    /// The counter manager with the counters written at set-up.
    void Counters() {
        // OnActivate comes before OnLoad, which reads the three counters written in SetUp.
        counters = CounterManager::Create();
        counters->OnActivate();
        counters->OnLoad();
    }
    /// A counter view of the counter at (500, 300, 3).
    RefPtr<Game::Entity> View(const char* category = "Quad", Array<Attr::Attribute> attrs = {}, int counter = 900) {
        // View guids are 600 plus the number of entities made, so they never clash with the
        // movables' guids.
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(600 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Transform, At(500, 300, 3)));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        attrs.Append(Attr::Attribute(Attr::Counter, GuidOf(counter)));
        view = CounterViewProperty::Create();
        return Make(category, attrs, {view.Cast<Game::Property>()});
    }
    /// A frame with the render pass of the counter views.
    void RenderFrame() {
        // Frame() calls no OnRender of its own. The counter views refresh their texts in this
        // render pass, which only active entities get.
        Frame();
        for (RefPtr<Game::Entity>& e : made) {
            if (e->IsActive()) e->OnRender();
        }
    }
    bool OnStage(const RefPtr<Q2D::Q2DText>& text) const {
        // A text counts only if it is valid, attached and listed among the stage's entities.
        return text.IsValid() && text->IsAttached() && StageEntities().FindIndex(text.Cast<Q2D::Q2DEntity>()) != -1;
    }

    RefPtr<StubConfig> config;
    RefPtr<StubTexts> texts;
    RefPtr<StubViews> views;
    RefPtr<CounterManager> counters;
    RefPtr<Q2DMovableProperty> movable;
    RefPtr<CounterViewProperty> view;
    RefPtr<Recorder> recorder;
};

// --- movable: sliding -------------------------------------------------------------------------

TEST_F(MovableTest, AClickSlidesOpenAndClicksDuringTheSlideAreIgnored) {
    RefPtr<Game::Entity> drawer = Movable(Shape());
    EXPECT_TRUE(movable->IsAtStart());
    // PositionStart turns false as the slide starts, not when it ends.
    Click(drawer);
    EXPECT_FALSE(drawer->GetBool(Attr::PositionStart));
    EXPECT_TRUE(movable->IsMoving());
    std::vector<RefPtr<SetPosition>> moves = recorder->Heard<SetPosition>();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->animationId, movable->GetMoveAnimation());
    EXPECT_EQ(moves[0]->start, float2(100, 200));
    EXPECT_EQ(moves[0]->end, float2(300, 200));
    // A 0.3 s slide starting at elapsed 0.
    EXPECT_FLOAT_EQ(moves[0]->time, 0.3f);
    EXPECT_FLOAT_EQ(moves[0]->elapsed, 0.0f);

    // While it slides: clicks and the mouse change nothing; another animation's end neither.
    Click(drawer);
    MouseIn(drawer);
    EXPECT_FALSE(HoverShown());
    // GuidOf(1) is not the movable's animation, so the slide goes on.
    Finished(drawer, GuidOf(1));
    EXPECT_TRUE(movable->IsMoving());
    EXPECT_EQ(recorder->Heard<SetPosition>().size(), 1u);
    EXPECT_FALSE(drawer->GetBool(Attr::PositionStart));

    // Its own end: the next click slides it back.
    Finished(drawer, movable->GetMoveAnimation());
    EXPECT_FALSE(movable->IsMoving());
    Click(drawer);
    moves = recorder->Heard<SetPosition>();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]->start, float2(300, 200));
    EXPECT_EQ(moves[1]->end, float2(100, 200));
    // Each slide gets a new animation id, so a late end of the old one cannot stop the new slide.
    EXPECT_NE(moves[1]->animationId, moves[0]->animationId);
    EXPECT_TRUE(drawer->GetBool(Attr::PositionStart));
}

TEST_F(MovableTest, EqualPositionsShowAndHideInsteadOfSliding) {
    Shape s;
    // With start and end equal, a click toggles visibility without fading and sends no
    // SetPosition.
    s.end = s.start;
    RefPtr<Game::Entity> curtain = Movable(s);
    Click(curtain);
    EXPECT_FALSE(curtain->GetBool(Attr::Q2DVisible));
    EXPECT_FALSE(curtain->GetBool(Attr::PositionStart));
    EXPECT_FALSE(movable->IsMoving());
    Click(curtain);
    EXPECT_TRUE(curtain->GetBool(Attr::Q2DVisible));
    EXPECT_TRUE(curtain->GetBool(Attr::PositionStart));
    const std::vector<RefPtr<SetVisibilityMsg>> shown = recorder->Heard<SetVisibilityMsg>();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0]->visible);
    EXPECT_TRUE(shown[1]->visible);
    EXPECT_FALSE(shown[0]->faded);
    EXPECT_TRUE(recorder->Heard<SetPosition>().empty());
}

TEST_F(MovableTest, AScriptRequestOpensLikeAClickWithoutTouchingTheHoverEffect) {
    RefPtr<Game::Entity> drawer = Movable(Shape());
    // Asking for the state it already has is ignored, and the recorder hears nothing at all.
    Request(drawer, false);  // already closed
    EXPECT_TRUE(recorder->heard.empty());
    MouseIn(drawer);
    ASSERT_TRUE(HoverShown());
    const RefPtr<Q2D::Q2DParticleEntity> hover = movable->GetHoverParticle();

    Request(drawer, true);
    EXPECT_FALSE(drawer->GetBool(Attr::PositionStart));
    ASSERT_EQ(recorder->Heard<SetPosition>().size(), 1u);
    EXPECT_EQ(recorder->Heard<SetPosition>()[0]->end, float2(300, 200));
    // A script request leaves the same hover particle on the stage, where a click would take it
    // away.
    EXPECT_EQ(movable->GetHoverParticle(), hover);
    EXPECT_TRUE(HoverShown());
    // A click during the slide leaves the effect alone too.
    Click(drawer);
    EXPECT_EQ(movable->GetHoverParticle(), hover);
    EXPECT_TRUE(HoverShown());

    // Open already: nothing. Closing is carried out even during the slide.
    Request(drawer, true);
    EXPECT_EQ(recorder->Heard<SetPosition>().size(), 1u);
    Request(drawer, false);
    EXPECT_TRUE(drawer->GetBool(Attr::PositionStart));
    ASSERT_EQ(recorder->Heard<SetPosition>().size(), 2u);
    EXPECT_EQ(recorder->Heard<SetPosition>()[1]->end, float2(100, 200));
    // The next toggle flips again as usual.
    Finished(drawer, movable->GetMoveAnimation());
    Click(drawer);
    EXPECT_FALSE(drawer->GetBool(Attr::PositionStart));
}

TEST_F(MovableTest, ADisabledMovableStopsTheEffectButStaysShut) {
    Shape s;
    s.enabled = false;
    RefPtr<Game::Entity> drawer = Movable(s);
    MouseIn(drawer);
    EXPECT_FALSE(HoverShown());
    // A disabled movable shows no effect on mouse-in and its mouse-in state stays -1.
    EXPECT_EQ(movable->GetMouseInState(), -1.0f);
    Click(drawer);
    EXPECT_TRUE(drawer->GetBool(Attr::PositionStart));
    EXPECT_TRUE(recorder->heard.empty());

    // Shown while enabled, then disabled: the click only takes the effect away.
    Enable(drawer, true);
    MouseIn(drawer);
    EXPECT_TRUE(HoverShown());
    Enable(drawer, false);
    EXPECT_FALSE(drawer->GetBool(Attr::Q2DEnabled));
    // While disabled, the click only removes the effect; PositionStart stays true and nothing
    // slides.
    Click(drawer);
    EXPECT_FALSE(HoverShown());
    EXPECT_TRUE(drawer->GetBool(Attr::PositionStart));
}

TEST_F(MovableTest, TheSlidingStateIsSavedInPositionStart) {
    RefPtr<Game::Entity> drawer = Movable(Shape());
    Click(drawer);
    drawer->SetBool(Attr::PositionStart, true);  // stale
    // OnSave writes the property's own state over the stale attribute, so PositionStart reads
    // false again.
    drawer->OnSave();
    EXPECT_FALSE(drawer->GetBool(Attr::PositionStart));
}

TEST_F(MovableTest, AShiftMovesBothPositionsAndTheEndPicture) {
    Shape s;
    s.endPicture = "lid_open";
    RefPtr<Game::Entity> lid = Movable(s);
    RefPtr<Q2DGraphicsFeature::PrideMoveXY> shift = Q2DGraphicsFeature::PrideMoveXY::Create();
    shift->dx = 10;
    shift->dy = -5;
    // The shift is added to both stored positions and to the end picture: (500, 400, 7) + (10, -5)
    // gives (510, 395, 7).
    Send(lid, shift);
    EXPECT_EQ(lid->GetFloat4(Attr::Q2DMovableStartPosition), float4(110, 195, 0, 0));
    EXPECT_EQ(lid->GetFloat4(Attr::Q2DMovableEndPosition), float4(310, 195, 0, 0));
    EXPECT_EQ(movable->GetEndPicture()->GetTransform().get_position(), float4(510, 395, 7, 1));
}

// --- movable: two pictures --------------------------------------------------------------------

TEST_F(MovableTest, TwoPicturesSwapAndASaveWhileOpenIsReloadedOpen) {
    Shape s;
    s.endPicture = "lid_open";
    RefPtr<Game::Entity> lid = Movable(s);
    // The end picture is attached from the start but hidden while closed.
    const RefPtr<Q2D::Q2DEntity> endPicture = movable->GetEndPicture();
    ASSERT_TRUE(endPicture.IsValid());
    EXPECT_TRUE(endPicture->IsAttached());
    EXPECT_FALSE(endPicture->IsVisible());
    EXPECT_EQ(endPicture->GetModelName(), String("lid_open"));

    // With an end picture the click swaps pictures at once with no slide. The entity hides and the
    // end picture shows. The click mask, the transform and the input size take their open values,
    // with the two size pairs swapped.
    Click(lid);
    EXPECT_FALSE(lid->GetBool(Attr::PositionStart));
    EXPECT_TRUE(endPicture->IsVisible());
    ASSERT_EQ(recorder->Heard<SetVisibilityMsg>().size(), 1u);
    EXPECT_FALSE(recorder->Heard<SetVisibilityMsg>()[0]->visible);
    EXPECT_EQ(lid->GetString(Attr::Q2DInputClickMask), String("lid_end"));
    EXPECT_EQ(lid->GetMatrix44(Attr::Transform).get_position(), float4(500, 400, 7, 1));
    EXPECT_EQ(lid->GetFloat4(Attr::Q2DInputSize), float4(60, 30, 40, 20));
    EXPECT_FALSE(movable->IsMoving());

    // The save keeps the start values; PositionStart tells the next activation it is open.
    lid->OnSave();
    EXPECT_EQ(lid->GetString(Attr::Q2DInputClickMask), String("lid"));
    EXPECT_EQ(lid->GetMatrix44(Attr::Transform).get_position(), float4(100, 200, 5, 1));
    EXPECT_EQ(lid->GetFloat4(Attr::Q2DInputSize), float4(40, 20, 60, 30));
    Array<Attr::Attribute> saved;
    saved.Append(Attr::Attribute(Attr::Q2DInputClickMask, lid->GetString(Attr::Q2DInputClickMask)));
    // Removing the entity also detaches its end picture.
    entityManager->RemoveEntity(lid);
    EXPECT_FALSE(endPicture->IsAttached());

    Shape open = s;
    open.atStart = false;
    // Activated with PositionStart false, the movable starts in the open arrangement: end picture
    // shown, open mask, transform and size.
    RefPtr<Game::Entity> again = Movable(open);
    ASSERT_TRUE(movable->GetEndPicture().IsValid());
    EXPECT_TRUE(movable->GetEndPicture()->IsVisible());
    EXPECT_EQ(again->GetString(Attr::Q2DInputClickMask), String("lid_end"));
    EXPECT_EQ(again->GetMatrix44(Attr::Transform).get_position(), float4(500, 400, 7, 1));
    EXPECT_EQ(again->GetFloat4(Attr::Q2DInputSize), float4(60, 30, 40, 20));

    // Closed again: the start picture and values come back.
    Click(again);
    EXPECT_TRUE(again->GetBool(Attr::PositionStart));
    EXPECT_FALSE(movable->GetEndPicture()->IsVisible());
    EXPECT_TRUE(recorder->Heard<SetVisibilityMsg>().back()->visible);
    EXPECT_EQ(again->GetString(Attr::Q2DInputClickMask), String("lid"));
    EXPECT_EQ(again->GetFloat4(Attr::Q2DInputSize), float4(40, 20, 60, 30));
    EXPECT_EQ(again->GetMatrix44(Attr::Transform).get_position(), float4(100, 200, 5, 1));
}

// --- movable: hover effect --------------------------------------------------------------------

TEST_F(MovableTest, TheHoverEffectRestartsWhileTheMouseStaysAndEndsAfterItLeaves) {
    // The configured name is used as both folder and effect, giving "glint/glint".
    config->values["movable/particle"] = "glint";
    RefPtr<Game::Entity> drawer = Movable(Shape());
    MouseIn(drawer);
    ASSERT_TRUE(HoverShown());
    RefPtr<Q2D::Q2DParticleEntity> first = movable->GetHoverParticle();
    EXPECT_EQ(first->GetEffectName(), String("glint/glint"));
    // The effect does not repeat by itself; the property starts a new one after each end while the
    // mouse stays.
    EXPECT_FALSE(first->repeat);
    EXPECT_TRUE(first->positionMode);
    EXPECT_EQ(movable->GetMouseInState(), 1.0f);
    // Centred on the picture: the corner plus half the NormalSize.
    Frame();
    // The corner (100, 200) plus half of 80 by 40 gives (140, 220).
    EXPECT_EQ(first->GetTransform().get_position(), float4(140, 220, 5, 1));
    Frame();  // the end query goes out
    ReportEnd();
    Frame();  // the effect learns that it has ended
    EXPECT_TRUE(first->IsFinished());
    Frame();  // the property starts a fresh one
    RefPtr<Q2D::Q2DParticleEntity> second = movable->GetHoverParticle();
    EXPECT_NE(second, first);
    EXPECT_TRUE(HoverShown());
    // The finished effect has left the stage.
    EXPECT_EQ(StageEntities().FindIndex(first.Cast<Q2D::Q2DEntity>()), -1);

    MouseOut(drawer);
    // State 0 while the last effect is still playing after the mouse left, and -1 once it has
    // ended.
    EXPECT_EQ(movable->GetMouseInState(), 0.0f);
    EXPECT_TRUE(HoverShown());  // the running effect plays to its end
    Frame();
    ReportEnd();
    Frame();
    Frame();
    EXPECT_FALSE(HoverShown());
    EXPECT_EQ(movable->GetMouseInState(), -1.0f);
    // Later frames start nothing and leave the second effect off the stage.
    for (int i = 0; i < 3; i++) Frame();
    EXPECT_FALSE(HoverShown());
    EXPECT_EQ(StageEntities().FindIndex(second.Cast<Q2D::Q2DEntity>()), -1);
}

TEST_F(MovableTest, TheDefaultHoverEffectIsMovableAndAClickTakesItAway) {
    RefPtr<Game::Entity> drawer = Movable(Shape());
    MouseIn(drawer);
    // With no movable/particle setting, the name is movable/movable.
    EXPECT_EQ(movable->GetHoverParticle()->GetEffectName(), String("movable/movable"));
    Click(drawer);
    EXPECT_FALSE(HoverShown());
    ASSERT_TRUE(movable->GetHoverParticle().IsValid());  // a fresh one waits
    entityManager->RemoveEntity(drawer);
    // Removing the entity releases the waiting particle.
    EXPECT_FALSE(movable->GetHoverParticle().IsValid());
}

// --- counter view -----------------------------------------------------------------------------

TEST_F(MovableTest, TheCounterShowsItsLabelAndValueOverMaximumCentredOnTheEntity) {
    Counters();
    View();
    const RefPtr<Q2D::Q2DText> label = view->GetLabelText();
    const RefPtr<Q2D::Q2DText> value = view->GetValueText();
    ASSERT_TRUE(label.IsValid() && value.IsValid());
    // The recording renderer measures a text as wide as its length and as high as the box:
    // label 11, label and " 20/20" 17, height 100.
    EXPECT_EQ(label->text, String("Counter:   "));
    // The value text starts 11 pixels, the label's measured width, right of the label. The pair of
    // texts is centred on x = 500 by its half width of 8.5.
    EXPECT_EQ(label->position, float4(500 - 8.5f, 300 - 25, 20000, 1));
    EXPECT_EQ(value->position, float4(500 + 11 - 8.5f, 300 - 25, 20000, 1));
    EXPECT_EQ(label->fontName, String("Aniron16"));
    EXPECT_EQ(label->layer, 2000000);
    EXPECT_EQ(label->format, 0);
    EXPECT_EQ(label->size, float4(1024, 100, 0, 1));
    EXPECT_EQ(label->colour, float4(0, 0, 0, 1));
    // Nothing is on the stage before the first render frame.
    EXPECT_FALSE(OnStage(label));

    RenderFrame();
    EXPECT_EQ(value->text, String("3/7"));
    EXPECT_TRUE(OnStage(label));
    EXPECT_TRUE(OnStage(value));
    counters->SetCounterValue(GuidOf(900), 6);
    RenderFrame();
    EXPECT_EQ(value->text, String("6/7"));
    // At the maximum the display goes away for good.
    counters->IncreaseCounter(GuidOf(900));
    // Reaching 7/7 takes both texts off the stage and releases the label. A later lower value does
    // not bring them back.
    RenderFrame();
    EXPECT_EQ(value->text, String("7/7"));
    EXPECT_FALSE(OnStage(label));
    EXPECT_FALSE(OnStage(value));
    EXPECT_FALSE(view->GetLabelText().IsValid());
    counters->SetCounterValue(GuidOf(900), 2);
    RenderFrame();
    EXPECT_FALSE(OnStage(value));
}

TEST_F(MovableTest, ACounterAtItsMaximumIsOffTheStageInItsFirstFrame) {
    Counters();
    View("Quad", {}, 901);
    const RefPtr<Q2D::Q2DText> value = view->GetValueText();
    RenderFrame();
    EXPECT_EQ(value->text, String("5/5"));
    // At its maximum in the first frame, the value text is updated but never attached, and the
    // stage stays empty.
    EXPECT_FALSE(value->IsAttached());
    EXPECT_TRUE(StageEntities().IsEmpty());
}

TEST_F(MovableTest, TheLabelTextFontAndColourComeFromTheTextsTheEntityAndTheConfiguration) {
    // Colour channels are given from 0 to 255 and divided by 255, so 128 becomes 0.502.
    config->colours["texts/defaultColour"] = float4(255, 128, 0, 255);
    texts->known = GuidOf(77);
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::CounterText, GuidOf(77).AsString()));
    attrs.Append(Attr::Attribute(Attr::Font, "Garamond12"));
    View("Quad", attrs);
    EXPECT_EQ(view->GetLabelText()->text, String("Keys found:  "));
    EXPECT_EQ(view->GetLabelText()->fontName, String("Garamond12"));
    EXPECT_EQ(view->GetValueText()->fontName, String("Garamond12"));
    const float4 colour = view->GetValueText()->colour;
    EXPECT_FLOAT_EQ(colour.x(), 1.0f);
    EXPECT_NEAR(colour.y(), 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(colour.z(), 0.0f);
    EXPECT_FLOAT_EQ(colour.w(), 1.0f);

    // A text id missing from the table gives the texts' fallback; an empty font the default.
    const struct {
        std::string counterText;
        const char* label;
    } cases[] = {{GuidOf(78).AsString().AsCharPtr(), "!TEXT ID NOT FOUND!  "}, {"not a guid", "Counter:   "}};
    for (const auto& c : cases) {
        Array<Attr::Attribute> more;
        more.Append(Attr::Attribute(Attr::CounterText, c.counterText.c_str()));
        more.Append(Attr::Attribute(Attr::Font, ""));
        View("Quad", more);
        EXPECT_EQ(view->GetLabelText()->text, String(c.label)) << c.counterText;
        EXPECT_EQ(view->GetLabelText()->fontName, String("Aniron16"));
    }
}

TEST_F(MovableTest, ACounterLoadedLaterIsFoundAndHidingTakesTheTextsAway) {
    // Made before any counter manager exists: nothing is found and nothing is staged, until a
    // render frame after Counters() finds counter 902.
    View("Quad", {}, 902);
    RenderFrame();
    EXPECT_FALSE(view->GetCounter().IsValid());
    EXPECT_TRUE(StageEntities().IsEmpty());
    Counters();
    RenderFrame();
    ASSERT_TRUE(view->GetCounter().IsValid());
    EXPECT_TRUE(OnStage(view->GetLabelText()));
    EXPECT_EQ(view->GetValueText()->text, String("1/4"));

    Show(made.back(), false);
    EXPECT_FALSE(made.back()->GetBool(Attr::Q2DVisible));
    // Hiding takes the texts off the stage at once, and render frames while hidden do not put them
    // back.
    EXPECT_FALSE(OnStage(view->GetLabelText()));
    EXPECT_FALSE(OnStage(view->GetValueText()));
    RenderFrame();
    EXPECT_FALSE(OnStage(view->GetValueText()));
    Show(made.back(), true);
    RenderFrame();
    EXPECT_TRUE(OnStage(view->GetLabelText()));
    EXPECT_TRUE(OnStage(view->GetValueText()));
    // Removing the entity leaves the stage empty.
    entityManager->RemoveEntity(made.back());
    EXPECT_TRUE(StageEntities().IsEmpty());
}

// --- hint -------------------------------------------------------------------------------------

TEST_F(MovableTest, AHintIsAlwaysTakenAndStartsOneEffectAtATime) {
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(700)));
    attrs.Append(Attr::Attribute(Attr::Transform, At(200, 100, 4)));
    attrs.Append(Attr::Attribute(Attr::NormalSize, float4(60, 40, 0, 0)));
    RefPtr<Q2DGameFeature::HintProperty> hint = Q2DGameFeature::HintProperty::Create();
    RefPtr<Game::Entity> target = Make("Item", attrs, {hint.Cast<Game::Property>()});
    EXPECT_TRUE(hint->HasPlayScreenWindow());

    auto Ask = [&] {
        RefPtr<Q2DGameFeature::Hint> msg = Q2DGameFeature::Hint::Create();
        Send(target, msg);
        return msg->Handled();
    };
    EXPECT_TRUE(Ask());
    ASSERT_EQ(views->effects.size(), 1u);
    EXPECT_EQ(views->effects[0].window, "playscreen");
    EXPECT_EQ(views->effects[0].name, "hint_end_global");
    // The effect is centred on the entity: (200, 100) plus half of 60 by 40 gives (230, 120), in
    // the play screen's window.
    EXPECT_EQ(views->effects[0].position, float2(230, 120));
    // Still playing: taken, no second effect.
    Frame();
    EXPECT_TRUE(Ask());
    EXPECT_EQ(views->effects.size(), 1u);
    // Ended: the next hint starts a new one.
    views->effects[0].finished = true;
    Frame();
    // Once the effect has ended, a frame resets the handle to 0, so the next hint may start a new
    // effect.
    EXPECT_EQ(hint->GetHintEffect(), 0);
    EXPECT_TRUE(Ask());
    EXPECT_EQ(views->effects.size(), 2u);
}

TEST_F(MovableTest, AHintWithoutNormalSizeOrPlayScreenStillCounts) {
    // No NormalSize column in this category: the effect sits on the corner itself.
    Array<Attr::Attribute> attrs;
    attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(701)));
    attrs.Append(Attr::Attribute(Attr::Transform, At(200, 100, 4)));
    RefPtr<Q2DGameFeature::HintProperty> hint = Q2DGameFeature::HintProperty::Create();
    RefPtr<Game::Entity> target = Make("SwitchSpot", attrs, {hint.Cast<Game::Property>()});
    RefPtr<Q2DGameFeature::Hint> msg = Q2DGameFeature::Hint::Create();
    Send(target, msg);
    EXPECT_TRUE(msg->Handled());
    ASSERT_EQ(views->effects.size(), 1u);
    // Without NormalSize the position is the transform's corner, (200, 100).
    EXPECT_EQ(views->effects[0].position, float2(200, 100));

    // Without the view container: taken, no effect.
    Script::Partners::UnregisterService("ViewContainer");
    RefPtr<Q2DGameFeature::HintProperty> lone = Q2DGameFeature::HintProperty::Create();
    Array<Attr::Attribute> more;
    more.Append(Attr::Attribute(Attr::Guid, GuidOf(702)));
    more.Append(Attr::Attribute(Attr::Transform, At(0, 0, 1)));
    RefPtr<Game::Entity> other = Make("SwitchSpot", more, {lone.Cast<Game::Property>()});
    EXPECT_FALSE(lone->HasPlayScreenWindow());
    msg = Q2DGameFeature::Hint::Create();
    Send(other, msg);
    EXPECT_TRUE(msg->Handled());
    EXPECT_EQ(views->effects.size(), 1u);
}

}  // namespace
