// The text property on the script tests' world: text entities of a "Text" category in level
// A, their texts from a stand-in texts manager registered as "TextsManager", the world
// stage of the real 2D graphics unit and a renderer that records what the scene sends it.
// Frames of a fixed game time drive the fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "properties/textproperty.h"
#include "script/actions/blend.h"
#include "tests/scene2d/scenefixture.h"
#include "tests/script/scriptworld.h"

namespace {

using ScriptTest::Blob;
using ScriptTest::E;
using ScriptTest::Quote;

const char* const kHello = "7e570000-0000-4000-8000-00000000aaaa";
const char* const kUnknown = "7e570000-0000-4000-8000-00000000bbbb";
const char* const kMissingContainer = "e0000000-0000-4000-8000-000000009999";

// Text entities: 11 t1 (plain), 12 t2 (in the hidden decoration d1), 13 t3 (hidden, nil
// container), 14 t4 (in a container that does not exist).
enum { T1 = 11, T2 = 12, T3 = 13, T4 = 14, D1 = 3 };

// Little-endian floats as a blob literal.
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
std::string At(float x, float y, float z) { return Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}); }

struct TextRow {
    int n;
    std::string id;
    std::string transform;
    std::string colour;
    std::string textGuid;
    std::string font;
    float rotation;
    int visible;
    std::string container;  // a blob literal or NULL
};
std::string Row(const TextRow& r) {
    return "INSERT INTO _Instance_Text VALUES (" + Blob(E(r.n)) + ", 'A', " + Quote(r.id) + ", " + r.transform + ", " +
           Floats({300, 40, 0, 0}) + ", " + Quote(r.colour) + ", " + Blob(r.textGuid) + ", " + Quote(r.font) + ", " +
           std::to_string(r.rotation) + ", " + std::to_string(r.visible) + ", " + r.container + ", 255);\n";
}

std::string TextRows() {
    const std::string nil = "X'00000000000000000000000000000000'";
    return "CREATE TABLE _Instance_Text (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, NormalSize BLOB,"
           " Colour TEXT, TextGuid BLOB, Font TEXT, Q2DItemRotation REAL, Q2DVisible INTEGER, Container BLOB,"
           " BaseOpacity INTEGER);\n"
           // The container of t2: a hidden decoration.
           "ALTER TABLE _Instance_Decoration ADD COLUMN Q2DVisible INTEGER;\n"
           "UPDATE _Instance_Decoration SET Q2DVisible = 0 WHERE Id = 'd1';\n" +
           Row({T1, "t1", At(100, 200, 150.7f), "255.128.0.255", kHello, "", 15.0f, 1, "NULL"}) +
           Row({T2, "t2", At(10, 20, -2.5f), "0.0.0.255", kUnknown, "demo_sans_16", 0.0f, 1, Blob(E(D1))}) +
           Row({T3, "t3", At(0, 0, 5), "255.255.255.128", kHello, "demo_serif_24", 0.0f, 0, nil}) +
           Row({T4, "t4", At(0, 0, 5), "255.255.255.255", kHello, "", 0.0f, 1, Blob(kMissingContainer)});
}

// The texts manager's table as the property sees it.
class TableTexts : public ScriptTest::FakeTexts {
public:
    const String& GetText(const Guid& id) const override {
        auto it = table.find(id.AsString().AsCharPtr());
        return it == table.end() ? notFound : it->second;
    }
    std::map<std::string, String> table;
};

class TextPropertyTest : public ScriptTest::ScriptWorldTest {
protected:
    void SetUp() override {
        ScriptWorldTest::SetUp();
        Q2D::SceneRenderer::Set(&renderer);
        extraBlueprints = "  <Entity type=\"Text\" cppclass=\"Entity\">"
                          "<Property type=\"Q2DGameFeature::TextProperty\"/></Entity>\n";
        textsManager = RefPtr<TableTexts>(new TableTexts);
        textsManager->table[kHello] = "Hello hall";
    }
    void TearDown() override {
        ScriptWorldTest::TearDown();
        Script::Partners::UnregisterService("TextsManager");
        Q2D::SceneRenderer::Set(nullptr);
    }
    void StartTexts(bool withTexts = true) {
        if (withTexts) Script::Partners::RegisterService("TextsManager", textsManager.Get());
        Start("INSERT INTO _Categories VALUES ('Text', 0, 0, '', '_Instance_Text');\n", TextRows());
    }

    Q2DGameFeature::TextProperty* Text(int n) const {
        return Entity(n)->FindProperty(Q2DGameFeature::TextProperty::RTTI).Cast<Q2DGameFeature::TextProperty>().Get();
    }
    bool Shown(int n) const {
        const RefPtr<Q2D::Q2DText>& text = Text(n)->GetTextEntity();
        return text.IsValid() && text->IsAttached();
    }
    void Show(int n, bool visible) {
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        msg->visible = visible;
        msg->faded = true;  // not used by texts
        Entity(n)->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
    }
    RefPtr<Q2DGraphicsFeature::Blend> Fade(int n, float from, float to, float time) {
        RefPtr<Q2DGraphicsFeature::Blend> msg = Q2DGraphicsFeature::Blend::Create();
        msg->fromValue = from;
        msg->toValue = to;
        msg->time = time;
        msg->animationId.Generate();
        Entity(n)->GetDispatcher()->HandleMessage(msg.Cast<Messaging::Message>());
        return msg;
    }
    // One frame of `seconds` through the entity's render list.
    void RenderFrame(int n, double seconds) {
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        Entity(n)->OnRender();
    }

    SceneTest::RecordingRenderer renderer;
    RefPtr<TableTexts> textsManager;
};

TEST_F(TextPropertyTest, ActivationBuildsTheTextFromTheEntitysAttributes) {
    StartTexts();
    const RefPtr<Q2D::Q2DText> t1 = Text(T1)->GetTextEntity();  // held past the level
    ASSERT_TRUE(t1.IsValid());
    EXPECT_FLOAT_EQ(t1->colour.x(), 1.0f);
    EXPECT_NEAR(t1->colour.y(), 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(t1->colour.z(), 0.0f);
    EXPECT_FLOAT_EQ(t1->colour.w(), 1.0f);
    EXPECT_EQ(t1->position, float4(100, 200, 150.7f, 1));
    EXPECT_EQ(t1->size, float4(300, 40, 0, 1));
    EXPECT_EQ(t1->text, "Hello hall");
    EXPECT_EQ(t1->fontName, "default");  // Font empty
    EXPECT_EQ(t1->format, 10);           // centred both ways
    EXPECT_FLOAT_EQ(t1->rotation, 15.0f);
    EXPECT_TRUE(Shown(T1));

    // The layer is the depth truncated towards zero; an unknown id draws the not-found text.
    EXPECT_EQ(t1->layer, 150);
    const RefPtr<Q2D::Q2DText>& t2 = Text(T2)->GetTextEntity();
    EXPECT_EQ(t2->layer, -2);
    EXPECT_EQ(t2->fontName, "demo_sans_16");
    EXPECT_EQ(t2->text, "!TEXT ID NOT FOUND!");

    // Only the shown text reaches the renderer.
    sceneUnit_->GetWorldStage()->RenderEntities();
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0], t1->recordId);
    EXPECT_EQ(renderer.lastText, "Hello hall");

    // Leaving the level takes the text off the stage and its record off the screen.
    const int32_t record = t1->recordId;
    baseUnit_->SetLevelToSwitch("B");
    SwitchNow();
    ASSERT_EQ(baseUnit_->GetCurrentLevel(), "B");
    EXPECT_FALSE(t1->IsAttached());
    EXPECT_EQ(std::count(renderer.removed.begin(), renderer.removed.end(), record), 1);
}

TEST_F(TextPropertyTest, WithoutATextsManagerEveryTextIsTheNotFoundText) {
    StartTexts(false);
    EXPECT_EQ(Text(T1)->GetTextEntity()->text, "!TEXT ID NOT FOUND!");
    EXPECT_TRUE(Shown(T1));
}

TEST(TextPropertyColourTest, ColourTextsAndTheFatalErrorOfTooFewParts) {
    struct Case {
        const char* text;
        float4 colour;
    };
    const Case cases[] = {
        {"255.128.0.255", float4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f)},
        {"0.0.0.0.99", float4(0, 0, 0, 0)},                       // parts after the fourth are ignored
        {"51..102.153.204", float4(0.2f, 0.4f, 0.6f, 0.8f)},      // a run of separators is one
        {"x.255.255.255", float4(0, 1, 1, 1)},                    // no number reads as 0
    };
    for (const Case& c : cases) {
        const float4 colour = Q2DGameFeature::TextProperty::ParseColour(c.text);
        for (int i = 0; i < 4; i++) {
            const float got[4] = {colour.x(), colour.y(), colour.z(), colour.w()};
            const float want[4] = {c.colour.x(), c.colour.y(), c.colour.z(), c.colour.w()};
            EXPECT_NEAR(got[i], want[i], 1e-6) << c.text << " part " << i;
        }
    }
    EXPECT_DEATH(Q2DGameFeature::TextProperty::ParseColour("255.255.255"), "Your text color's bad");
    EXPECT_DEATH(Q2DGameFeature::TextProperty::ParseColour(""), "Your text color's bad");
}

TEST_F(TextPropertyTest, AContainerGatesShowingWhileQ2DVisibleFollowsTheRequests) {
    StartTexts();
    // t2's container is hidden: hidden at activation, and a show request changes only the
    // attribute.
    EXPECT_FALSE(Shown(T2));
    EXPECT_FALSE(Text(T2)->IsVisible());
    Show(T2, true);
    EXPECT_FALSE(Shown(T2));
    EXPECT_TRUE(Entity(T2)->GetBool(Attr::Q2DVisible));
    // Once the container is shown the request shows it, and a hide request hides it.
    Entity(D1)->SetBool(Attr::Q2DVisible, true);
    Show(T2, true);
    EXPECT_TRUE(Shown(T2));
    Show(T2, false);
    EXPECT_FALSE(Shown(T2));
    EXPECT_FALSE(Entity(T2)->GetBool(Attr::Q2DVisible));

    // A container that is not there: never shown.
    EXPECT_FALSE(Shown(T4));
    Show(T4, true);
    EXPECT_FALSE(Shown(T4));
    EXPECT_TRUE(Entity(T4)->GetBool(Attr::Q2DVisible));

    // A nil container is no container: t3 starts hidden (Q2DVisible 0) and shows on request.
    EXPECT_FALSE(Shown(T3));
    Show(T3, true);
    EXPECT_TRUE(Shown(T3));
    EXPECT_TRUE(Entity(T3)->GetBool(Attr::Q2DVisible));
}

TEST_F(TextPropertyTest, AFadeRunsPastItsEndForOneFrameAndTheTextIsBlackMeanwhile) {
    StartTexts();
    Q2DGameFeature::TextProperty* text = Text(T1);
    Fade(T1, 0, 100, 0.25f);
    EXPECT_FALSE(text->IsBlendFinished());
    // Frames of 0.0625 s: values 25, 50, 75, 100, 125 (not clamped), then it is over.
    const float alphas[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
    const int opacities[] = {63, 127, 191, 255, 255};
    for (int i = 0; i < 5; i++) {
        RenderFrame(T1, 0.0625);
        EXPECT_FALSE(text->IsBlendFinished()) << "frame " << i;
        EXPECT_EQ(text->GetTextEntity()->colour, float4(0, 0, 0, alphas[i])) << "frame " << i;
        EXPECT_EQ(Entity(T1)->GetInt(Attr::BaseOpacity), opacities[i]) << "frame " << i;
        EXPECT_TRUE(text->GetTextEntity()->dirty);  // the record is sent again
    }
    RenderFrame(T1, 0.0625);
    EXPECT_TRUE(text->IsBlendFinished());
    EXPECT_FLOAT_EQ(text->GetTextEntity()->colour.w(), 1.25f);  // the last value stays
}

TEST_F(TextPropertyTest, FadeStepsForZeroDurationLongFramesPausesAndTheCurrentAlpha) {
    StartTexts();
    struct Case {
        const char* name;
        float from, to, time;
        double frame;
        bool paused;
        float alpha;  // after one frame
    };
    const Case cases[] = {
        {"a duration of 0 counts as 0.01 s", 0, 100, 0, 0.005, false, 0.5f},
        {"a frame of 0.5 s advances by 0.01 s", 0, 100, 1, 0.5, false, 0.01f},
        {"a frame of exactly 0.1 s counts whole", 0, 100, 1, 0.1, false, 0.1f},
        {"no from value starts from the current alpha", -1, 0, 0.4f, 0.1, false, 0.75f},
        {"a paused game time stands still", 20, 100, 1, 0.1, true, 0.2f},
    };
    for (const Case& c : cases) {
        // A fresh text colour for every case: alpha 1.
        Text(T1)->GetTextEntity()->colour = float4(1, 1, 1, 1);
        if (c.paused) GameTimeSource::Instance()->Pause();
        Fade(T1, c.from, c.to, c.time);
        RenderFrame(T1, c.frame);
        if (c.paused) GameTimeSource::Instance()->Continue();
        EXPECT_NEAR(Text(T1)->GetTextEntity()->colour.w(), c.alpha, 1e-5) << c.name;
    }
}

TEST_F(TextPropertyTest, ASecondFadeReplacesTheRunningOne) {
    StartTexts();
    Fade(T1, 0, 100, 1);
    RenderFrame(T1, 0.05);
    Fade(T1, 100, 0, 1);
    RenderFrame(T1, 0.05);
    EXPECT_NEAR(Text(T1)->GetTextEntity()->colour.w(), 0.95f, 1e-5);
}

TEST_F(TextPropertyTest, SavingDuringAFadeStoresItsEndOpacity) {
    StartTexts();
    Fade(T1, 0, 40, 0.4f);
    RenderFrame(T1, 0.1);
    EXPECT_EQ(Entity(T1)->GetInt(Attr::BaseOpacity), 25);  // 10 %
    Stop();  // saves the world
    EXPECT_EQ(Sql("SELECT BaseOpacity FROM _Instance_Text WHERE Id = 't1';"), "102");  // 40 %
}

TEST_F(TextPropertyTest, AFinishedFadeIsNoLongerSaved) {
    StartTexts();
    Fade(T1, 0, 40, 0.1f);
    for (int i = 0; i < 3; i++) RenderFrame(T1, 0.1);  // 40 % at 0.1 s, 80 % at 0.2 s, then over
    EXPECT_TRUE(Text(T1)->IsBlendFinished());
    RenderFrame(T1, 0.1);  // lets the fade go
    Entity(T1)->SetInt(Attr::BaseOpacity, 7);
    Stop();
    EXPECT_EQ(Sql("SELECT BaseOpacity FROM _Instance_Text WHERE Id = 't1';"), "7");
}

TEST_F(TextPropertyTest, TheBlendActionWaitsOnTheTextsFade) {
    StartTexts();
    RefPtr<Actions::Blend> action = Actions::Blend::Create();
    action->SetEntity(Entity(T1).Get());
    action->time = 0.25f;
    action->toValue = 0.0f;
    action->sequence = true;
    int frames = 0;
    while (action->Execute()) {
        ASSERT_LT(++frames, 20);
        RenderFrame(T1, 0.0625);
    }
    // Four frames reach the end, the fifth passes it, the sixth ends the fade.
    EXPECT_EQ(frames, 6);
    EXPECT_NEAR(Text(T1)->GetTextEntity()->colour.w(), -0.25f, 1e-5);
    EXPECT_EQ(Entity(T1)->GetInt(Attr::BaseOpacity), 0);
}

}  // namespace
