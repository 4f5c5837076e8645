// The container and contained, picture, animation and coloured-quad properties on the script
// tests' world: their entities are rows of small categories of their own in levels A and
// "dress_room_1", the properties come from the blueprints, frames of a fixed game time drive
// the fades and animations, and the stand-in partners record what reaches the interface and
// mini-games managers.
#include <gtest/gtest.h>

#include <cstring>

#include "game/messages/q2dgamefeature/checkentitystate.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "properties/animationproperty.h"
#include "properties/containedproperty.h"
#include "properties/equadproperty.h"
#include "properties/pictoproperty.h"
#include "properties/q2dcontainerproperty.h"
#include "properties/textproperty.h"
#include "script/actions/blend.h"
#include "tests/script/scriptworld.h"

namespace {

using ScriptTest::Blob;
using ScriptTest::Log;
using ScriptTest::E;
using ScriptTest::Quote;

// Containers 20 and 25 (level A) and 30 (level dress_room_1); members 21, 22, 23 of 20, 24 of
// a container that does not exist, 26 (a text) of the hidden 25, 31 of 30; quads 40 to 42, a
// shade 43, movers 50 and 51, a picture 60.
enum { Box = 20, M1 = 21, M2 = 22, M3 = 23, Orphan = 24, Caption = 25, Label = 26, DressBox = 30, DressMember = 31 };
// Rows for these ids: RedQuad is shown and red with a Colour alpha of 128 and Q2DEnabled 0.
// HiddenQuad starts with Q2DVisible 0. Shade's table has no Colour column. Mover has a NormalSize
// of 20 by 10, while BareMover's table has no NormalSize at all.
enum { RedQuad = 41, HiddenQuad = 42, Shade = 43, Mover = 50, BareMover = 51, Picto = 60 };

// Little-endian floats as a blob literal.
std::string Floats(std::initializer_list<float> values) {
    // Builds an SQL blob literal X'...' by copying each float's four bytes in memory order and
    // writing each byte as two hex digits. One float therefore adds eight digits, and At's sixteen
    // floats add 128.
    std::string text = "X'";
    // Two digits plus the terminating null that snprintf always writes, so the buffer never
    // overflows for one byte.
    char hex[3];
    for (float value : values) {
        unsigned char bytes[4];
        std::memcpy(bytes, &value, 4);
        for (unsigned char byte : bytes) {
            // %02X keeps a leading zero, so every byte takes exactly two characters and the blob's
            // length stays four bytes per float.
            std::snprintf(hex, sizeof(hex), "%02X", byte);
            text += hex;
        }
    }
    return text + "'";
}
// A 4x4 matrix with identity rotation and the translation x, y, z, 1 in its last four floats.
// Depth and Corner read it back through get_position(), so z is the depth the containers and quads
// use.
std::string At(float x, float y, float z) { return Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}); }

// Each Guid string is followed by ';', so a list always ends in a separator. The saved Entities
// column is compared against this same form after Stop.
std::string Members(std::initializer_list<int> members) {
    std::string text;
    for (int n : members) text += E(n) + ";";
    return text;
}

// Registers one category per table name used below. SetUp's blueprints give each category its
// properties, and GameRows fills the instance tables.
const char* const kStatic =
    "INSERT INTO _Categories VALUES ('Label', 0, 0, '', '_Instance_Label'), ('Thing', 0, 0, '', '_Instance_Thing'), ('Box', 0, 0, '', '_Instance_Box'),"
    " ('Quad', 0, 0, '', '_Instance_Quad'), ('Shade', 0, 0, '', '_Instance_Shade'),"
    " ('Mover', 0, 0, '', '_Instance_Mover'), ('BareMover', 0, 0, '', '_Instance_BareMover'),"
    " ('Picto', 0, 0, '', '_Instance_Picto');\n";

std::string GameRows() {
    // A contained member placed at (10, 20, 1), enabled, and shown unless visible is 0. Its
    // Container blob names the box it belongs to.
    auto thing = [](int n, const char* level, const char* id, int visible, const std::string& container) {
        return "INSERT INTO _Instance_Thing VALUES (" + Blob(E(n)) + ", " + Quote(level) + ", " + Quote(id) + ", " +
               At(10, 20, 1) + ", " + std::to_string(visible) + ", 1, " + Blob(container) + ");\n";
    };
    // A container at depth 5 whose members, visible and enabled texts are ';'-separated and
    // matched by position. The argument shown sets the box's own Q2DVisible; only the caption box
    // passes 0.
    auto box = [](int n, const char* level, const char* id, const std::string& members, const char* visible,
                  const char* enabled, int shown = 1) {
        return "INSERT INTO _Instance_Box VALUES (" + Blob(E(n)) + ", " + Quote(level) + ", " + Quote(id) + ", " +
               At(0, 0, 5) + ", " + std::to_string(shown) + ", 1, " + Quote(members) + ", " + Quote(visible) + ", " +
               Quote(enabled) + ");\n";
    };
    // dress_room_1 is added to the levels so StartWorld can open it. Each INSERT lists values in
    // its table's column order, so changing a CREATE TABLE means changing the matching rows.
    return "INSERT INTO _Instance_Levels VALUES ('dress_room_1', '');\n"
           "CREATE TABLE _Instance_Label (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB,"
           " NormalSize BLOB, Colour TEXT, TextGuid BLOB, Q2DVisible INTEGER, Container BLOB);\n"
           "CREATE TABLE _Instance_Thing (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB,"
           " Q2DVisible INTEGER, Q2DEnabled INTEGER, Container BLOB);\n"
           "CREATE TABLE _Instance_Box (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, Q2DVisible INTEGER,"
           " Q2DEnabled INTEGER, Entities TEXT, EntityStateVisible TEXT, EntityStateEnabled TEXT);\n"
           "CREATE TABLE _Instance_Quad (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, NormalSize BLOB,"
           " Colour TEXT, BaseOpacity INTEGER, Q2DVisible INTEGER, Q2DEnabled INTEGER);\n"
           "CREATE TABLE _Instance_Shade (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, NormalSize BLOB,"
           " BaseOpacity INTEGER, Q2DVisible INTEGER);\n"
           "CREATE TABLE _Instance_Mover (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB, NormalSize BLOB);\n"
           "CREATE TABLE _Instance_BareMover (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Transform BLOB);\n"
           "CREATE TABLE _Instance_Picto (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Q2DVisible INTEGER);\n" +
           thing(M1, "A", "m1", 1, E(Box)) + thing(M2, "A", "m2", 1, E(Box)) + thing(M3, "A", "m3", 1, E(Box)) +
           thing(Orphan, "A", "orphan", 1, E(98)) + thing(DressMember, "dress_room_1", "dm", 1, E(DressBox)) +
           // m3's visible flag is no flag, its enabled flag is missing; 99 does not exist.
           box(Box, "A", "box", Members({M1, M2, M3, 99}), "1;0;x;1", "1;1") +
           box(Caption, "A", "caption", Members({Label}), "1;", "1;", 0) +
           "INSERT INTO _Instance_Label VALUES (" + Blob(E(Label)) + ", 'A', 'label', " + At(0, 0, 2) + ", " +
           Floats({100, 20, 0, 0}) + ", '255.255.255.255', NULL, 1, " + Blob(E(Caption)) + ");\n" +
           box(DressBox, "dress_room_1", "dbox", Members({DressMember, 99}), "0;1", "1") +
           "INSERT INTO _Instance_Quad VALUES (" + Blob(E(RedQuad)) + ", 'A', 'red', " + At(100, 200, 150.7f) + ", " +
           Floats({300, 40, 0, 0}) + ", '255.0.0.128', 255, 1, 0);\n"
           "INSERT INTO _Instance_Quad VALUES (" + Blob(E(HiddenQuad)) + ", 'A', 'hidden', " + At(0, 0, -2.5f) + ", " +
           Floats({10, 10, 0, 0}) + ", '', 255, 0, 1);\n"
           "INSERT INTO _Instance_Shade VALUES (" + Blob(E(Shade)) + ", 'A', 'shade', " + At(0, 0, 3) + ", " +
           Floats({1024, 768, 0, 0}) + ", 178, 1);\n"
           "INSERT INTO _Instance_Mover VALUES (" + Blob(E(Mover)) + ", 'A', 'mover', " + At(7, 8, 4) + ", " +
           Floats({20, 10, 0, 0}) + ");\n"
           "INSERT INTO _Instance_BareMover VALUES (" + Blob(E(BareMover)) + ", 'A', 'bare', " + At(7, 8, 4) + ");\n"
           "INSERT INTO _Instance_Picto VALUES (" + Blob(E(Picto)) + ", 'A', 'picto', 0);\n";
}

// Hears the animation ends of one entity, after its properties.
class FinishListener : public Messaging::Port {
public:
    void RegisterAcceptedMessages() override {
        // Only AnimationFinished is added to the port's accepted messages; the base call follows
        // it.
        RegisterMessage(Q2DGraphicsFeature::AnimationFinished::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        // Each finish is kept in arrival order by animation id. The static cast relies on the port
        // having registered AnimationFinished alone.
        finished.push_back(static_cast<Q2DGraphicsFeature::AnimationFinished*>(msg.Get())->animationId);
    }
    std::vector<Guid> finished;
};

// The script tests' world with this file's categories. Thing and Box also carry the script tests'
// recorder, so their messages show in LogOf; the other categories carry only the property under
// test.
class SimplePropsTest : public ScriptTest::ScriptWorldTest {
protected:
    void SetUp() override {
        ScriptWorldTest::SetUp();
        // Thing pairs ContainedProperty with a transform and Box pairs Q2DContainerProperty with
        // one, because the containers move their members' depth. Mover and BareMover differ only
        // in their rows, one having a NormalSize.
        extraBlueprints =
            "  <Entity type=\"Thing\" cppclass=\"Entity\"><Property type=\"BaseGameFeature::TransformableProperty\"/>"
            "<Property type=\"ScriptTest::Recorder\"/><Property type=\"Q2DGameFeature::ContainedProperty\"/></Entity>\n"
            "  <Entity type=\"Box\" cppclass=\"Entity\"><Property type=\"BaseGameFeature::TransformableProperty\"/>"
            "<Property type=\"ScriptTest::Recorder\"/><Property type=\"Q2DGameFeature::Q2DContainerProperty\"/></Entity>\n"
            "  <Entity type=\"Quad\" cppclass=\"Entity\"><Property type=\"Q2DGameFeature::EQuadProperty\"/></Entity>\n"
            "  <Entity type=\"Shade\" cppclass=\"Entity\"><Property type=\"Q2DGameFeature::EQuadProperty\"/></Entity>\n"
            "  <Entity type=\"Mover\" cppclass=\"Entity\"><Property type=\"Q2DGameFeature::AnimationProperty\"/></Entity>\n"
            "  <Entity type=\"BareMover\" cppclass=\"Entity\"><Property type=\"Q2DGameFeature::AnimationProperty\"/>"
            "</Entity>\n"
            "  <Entity type=\"Label\" cppclass=\"Entity\"><Property type=\"Q2DGameFeature::TextProperty\"/></Entity>\n"
            "  <Entity type=\"Picto\" cppclass=\"Entity\"><Property type=\"Q2DGameFeature::PictoProperty\"/></Entity>\n";
    }
    void StartWorld(const std::string& level = "A", bool withPartners = false) {
        // Every test builds the same categories and rows. withPartners is passed on to Start and
        // set only in tests that read the fake interface or mini-games managers.
        Start(kStatic, GameRows(), level, withPartners);
    }

    template <class P>
    P* Prop(int n) const {
        // Looks up entity n's property by P's RTTI and casts the result down to P.
        return Entity(n)->FindProperty(P::RTTI).template Cast<P>().Get();
    }
    // The default is box 20, the container most tests check.
    Q2DGameFeature::Q2DContainerProperty* Container(int n = Box) const { return Prop<Q2DGameFeature::Q2DContainerProperty>(n); }
    Q2DGameFeature::EQuadProperty* Quad(int n) const { return Prop<Q2DGameFeature::EQuadProperty>(n); }
    Q2DGameFeature::AnimationProperty* Animation(int n) const { return Prop<Q2DGameFeature::AnimationProperty>(n); }

    // Delivers the message through the entity's dispatcher, so the entity's properties and
    // attached ports receive it.
    void Send(int n, const RefPtr<Messaging::Message>& msg) const { Entity(n)->GetDispatcher()->HandleMessage(msg); }
    template <class T>
    void Send(int n, const RefPtr<T>& msg) const {
        // The typed overload casts to Message so that it reaches the first Send.
        Send(n, msg.template Cast<Messaging::Message>());
    }
    /// A show or hide request as scripts send it: with the entity's own Guid.
    void Show(int n, bool visible, const Guid& guid) const {
        RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
        msg->visible = visible;
        // The container matches this Guid against its members. Show(M2, true, Guid()) in
        // AMembersOwnChangeIsRememberedAndSaved shows that a report with an empty Guid leaves the
        // kept state alone.
        msg->guid = guid;
        Send(n, msg);
    }
    void Show(int n, bool visible) const { Show(n, visible, Guid::FromString(E(n).c_str())); }
    void Enable(int n, bool state) const {
        RefPtr<Actions::SetEnable> msg = Actions::SetEnable::Create();
        // SetEnable carries its target Guid, set here to the entity's own as for a script request.
        msg->SetTarget(Guid::FromString(E(n).c_str()));
        msg->state = state;
        Send(n, msg);
    }
    // Reads the state kept for member n. Tests call Knows first wherever the member may have no
    // entry.
    static bool Remembered(const SortedMap<Guid, bool>& states, int n) { return states[Guid::FromString(E(n).c_str())]; }
    static bool Knows(const SortedMap<Guid, bool>& states, int n) { return states.Contains(Guid::FromString(E(n).c_str())); }
    // The z of the translation that At wrote is the depth the container adds to its members.
    float Depth(int n) const { return Entity(n)->GetMatrix44(Attr::Transform).get_position().z(); }
    // The full position, which is the corner the animations move rather than the centre
    // GetCentrePosition returns.
    float4 Corner(int n) const { return Entity(n)->GetMatrix44(Attr::Transform).get_position(); }

    /// A listener for the entity's animation ends, attached after its properties.
    RefPtr<FinishListener> Listen(int n) const {
        RefPtr<FinishListener> listener(new FinishListener);
        // The port registers its messages before it is attached. Being attached after the entity's
        // properties, it hears AnimationFinished after they have handled it.
        listener->RegisterAcceptedMessages();
        Entity(n)->GetDispatcher()->AttachPort(listener.Cast<Messaging::Port>());
        return listener;
    }
    /// One frame of `seconds` through the entity's begin-frame list.
    void BeginFrame(int n, double seconds) {
        // frameId_ rises on each call so the time source sees a new frame. Only entity n's
        // begin-frame step runs, not a whole scene frame.
        GameTimeSource::Instance()->UpdateTime(seconds, ++frameId_);
        Entity(n)->OnBeginFrame();
    }
    RefPtr<Q2DGraphicsFeature::Blend> Fade(int n, float from, float to, float time) const {
        RefPtr<Q2DGraphicsFeature::Blend> msg = Q2DGraphicsFeature::Blend::Create();
        // Values are on a 0 to 100 scale; in the fade test 0 to 100 gives an alpha of 0.25 after a
        // quarter of the time. A from value of -1 starts at the quad's current alpha, as
        // FadeStepsForZeroDurationLongFramesAndTheCurrentAlpha shows.
        msg->fromValue = from;
        msg->toValue = to;
        msg->time = time;
        // Each fade gets a fresh id, and the message is returned so tests can read the elapsed and
        // fromValue fields the property writes back into it.
        msg->animationId.Generate();
        Send(n, msg);
        return msg;
    }
    RefPtr<Q2DGraphicsFeature::SetPosition> Move(int n, float2 from, float2 to, float time, bool curve = false) const {
        RefPtr<Q2DGraphicsFeature::SetPosition> msg = Q2DGraphicsFeature::SetPosition::Create();
        msg->animationId.Generate();
        // start and end are corner positions. With isCurve set and no curve given, the property
        // chooses the control points itself.
        msg->start = from;
        msg->end = to;
        msg->time = time;
        msg->isCurve = curve;
        Send(n, msg);
        return msg;
    }
};

// --- containers -------------------------------------------------------------------------------

TEST_F(SimplePropsTest, ActivationReadsTheFlagsAndGivesTheShownMembersTheirOwnState) {
    StartWorld();
    const Q2DGameFeature::Q2DContainerProperty* box = Container();
    // Box lists m1, m2, m3 and 99 with visible flags 1, 0, x and 1 and enabled flags 1 and 1. So
    // m1 is remembered shown, m2 hidden and enabled, and m3 gets neither flag.
    EXPECT_TRUE(Remembered(box->GetVisibleStates(), M1));
    EXPECT_FALSE(Remembered(box->GetVisibleStates(), M2));
    // "x" and a missing flag record nothing; a member that does not exist is still listed.
    EXPECT_FALSE(Knows(box->GetVisibleStates(), M3));
    EXPECT_FALSE(Knows(box->GetEnabledStates(), M3));
    EXPECT_TRUE(Knows(box->GetVisibleStates(), 99));
    EXPECT_TRUE(Remembered(box->GetEnabledStates(), M2));
    // Only the container's own messages reached the members, none went back to it.
    EXPECT_EQ(LogOf("m"), (std::vector<std::string>{"m1: SetVisibilityMsg show", "m2: SetVisibilityMsg hide",
                                                     "m1: Actions::SetEnable on", "m2: Actions::SetEnable on"}));
    // The box logged nothing, although its members did receive and log the container's messages.
    EXPECT_TRUE(LogOf("box").empty());
}

TEST_F(SimplePropsTest, HidingAndShowingTheContainerKeepsTheMembersOwnVisibility) {
    StartWorld();
    Log().clear();
    // Hiding the container hides both members that have a flag. The box's own Q2DVisible follows
    // the request.
    Show(Box, false);
    EXPECT_FALSE(Entity(Box)->GetBool(Attr::Q2DVisible));
    Show(Box, true);
    // On the second show each member gets its remembered state back: m1 shows and m2 stays hidden.
    // m3 has no flag, so it gets no message on either call.
    EXPECT_EQ(LogOf("m"), (std::vector<std::string>{"m1: SetVisibilityMsg hide", "m2: SetVisibilityMsg hide",
                                                     "m1: SetVisibilityMsg show", "m2: SetVisibilityMsg hide"}));
    // Disabled and enabled again: the same for the enabled states.
    Log().clear();
    // Off sends off to both members. On then restores each member's remembered enabled state,
    // which is on for both.
    Enable(Box, false);
    Enable(Box, true);
    EXPECT_EQ(LogOf("m"), (std::vector<std::string>{"m1: Actions::SetEnable off", "m2: Actions::SetEnable off",
                                                     "m1: Actions::SetEnable on", "m2: Actions::SetEnable on"}));
    EXPECT_TRUE(Entity(Box)->GetBool(Attr::Q2DEnabled));
}

TEST_F(SimplePropsTest, AMembersOwnChangeIsRememberedAndSaved) {
    StartWorld();
    Show(M1, false);  // m1 hides itself while the container is shown
    Enable(M2, false);
    // The members' own requests update the box's maps. They are also passed to the box, which is
    // why the box's recorder logs them below.
    EXPECT_FALSE(Remembered(Container()->GetVisibleStates(), M1));
    EXPECT_FALSE(Remembered(Container()->GetEnabledStates(), M2));
    EXPECT_EQ(LogOf("box"), (std::vector<std::string>{"box: SetVisibilityMsg hide", "box: Actions::SetEnable off"}));
    // A report without a Guid changes nothing.
    Show(M2, true, Guid());
    // m2 is still remembered hidden because the show without a Guid was ignored.
    EXPECT_FALSE(Remembered(Container()->GetVisibleStates(), M2));
    Log().clear();
    Show(Box, false);
    Show(Box, true);  // m1 does not come back
    // m1 remembered itself hidden, so the box's hide and its later restore both send it hide.
    EXPECT_EQ(LogOf("m1"), (std::vector<std::string>{"m1: SetVisibilityMsg hide", "m1: SetVisibilityMsg hide"}));
    // Stopping saves the lists. 99 is dropped, m3 is written with 0 for both flags, m2's own
    // disable is kept, and every value is followed by ';'.
    Stop();
    // 99 is gone; m3 had no flags.
    EXPECT_EQ(Sql("SELECT Entities, EntityStateVisible, EntityStateEnabled FROM _Instance_Box WHERE Id = 'box';"),
              Members({M1, M2, M3}) + "|0;0;0;|1;0;0;");
}

TEST_F(SimplePropsTest, TheContainersDepthIsAddedToItsMembersOncePerWorld) {
    StartWorld();
    // Member depth 1 plus the box's 5 gives 6.
    EXPECT_FLOAT_EQ(Depth(M1), 6.0f);
    EXPECT_FLOAT_EQ(Depth(M2), 6.0f);
    EXPECT_FLOAT_EQ(Depth(M3), 1.0f);  // no visible flag: not a member the depth reaches
    // The box's own depth of 5 now reads 0 after activation.
    EXPECT_FLOAT_EQ(Depth(Box), 0.0f);
    // After a restart from the saved world the members stay at 6 rather than 11, so the depth is
    // added only once. m1's remembered state is read back as well.
    Restart("A");
    EXPECT_FLOAT_EQ(Depth(M1), 6.0f);
    EXPECT_FLOAT_EQ(Depth(Box), 0.0f);
    EXPECT_TRUE(Remembered(Container()->GetVisibleStates(), M1));
}

TEST_F(SimplePropsTest, TheContainerAnswersTheStateItKeepsForAMember) {
    StartWorld();
    RefPtr<Q2DGameFeature::CheckEntityState> ask = Q2DGameFeature::CheckEntityState::Create();
    ask->entityGuid = Guid::FromString(E(M2).c_str());
    ask->visible = true;
    ask->enabled = false;
    // The asked values are overwritten with what the box keeps for m2 (hidden, enabled), and the
    // message is marked handled.
    Send(Box, ask);
    EXPECT_TRUE(ask->Handled());
    EXPECT_FALSE(ask->visible);
    EXPECT_TRUE(ask->enabled);

    RefPtr<Q2DGameFeature::CheckEntityState> stranger = Q2DGameFeature::CheckEntityState::Create();
    stranger->entityGuid = Guid::FromString(E(M3).c_str());
    stranger->visible = true;
    Send(Box, stranger);
    // m3 has no kept state, so the question stays unhandled and its visible value is left as it
    // was sent.
    EXPECT_FALSE(stranger->Handled());
    EXPECT_TRUE(stranger->visible);
}

TEST_F(SimplePropsTest, ATextInAContainerIsShownAndHiddenWithIt) {
    StartWorld();
    const RefPtr<Q2D::Q2DText> text = Prop<Q2DGameFeature::TextProperty>(Label)->GetTextEntity();
    // Caption was created hidden (shown = 0), so its label's text is not on the stage even though
    // the label's own Q2DVisible is 1.
    EXPECT_FALSE(text->IsAttached());
    Show(Caption, true);
    EXPECT_TRUE(text->IsAttached());
    // The text asks whether its container is shown: it must still be while the hide goes out.
    Show(Caption, false);
    EXPECT_FALSE(text->IsAttached());
    // The container's own flag turns false as well, after the members have been told.
    EXPECT_FALSE(Entity(Caption)->GetBool(Attr::Q2DVisible));
}

TEST_F(SimplePropsTest, OnADressRoomLevelTheListsAreNeverRewritten) {
    // dbox lists dm hidden and 99 shown, with one enabled flag. After dm shows itself the map says
    // true, yet the row read after Stop still holds the original texts, 99 and the short enabled
    // list included.
    StartWorld("dress_room_1");
    Show(DressMember, true);
    EXPECT_TRUE(Remembered(Container(DressBox)->GetVisibleStates(), DressMember));
    Stop();
    EXPECT_EQ(Sql("SELECT Entities, EntityStateVisible, EntityStateEnabled FROM _Instance_Box WHERE Id = 'dbox';"),
              Members({DressMember, 99}) + "|0;1|1");
}

TEST_F(SimplePropsTest, AMemberOfAContainerThatDoesNotExistStopsTheProgram) {
    // Orphan's Container names 98, which has no row in any table.
    StartWorld();
    Enable(Orphan, false);  // the enabled road looks the container up without failing
    // The show path, unlike the enabled path, aborts. EXPECT_DEATH matches its message as a regex,
    // so the parenthesis is escaped.
    EXPECT_FALSE(Prop<Q2DGameFeature::ContainedProperty>(Orphan)->GetContainer().IsValid());
    // Without a console the report is the bare format text.
    EXPECT_DEATH(Show(Orphan, false), "GetEntityByAttr failed, no entity found \\(attr: ");
}

// --- coloured quads ---------------------------------------------------------------------------

TEST_F(SimplePropsTest, AQuadIsBuiltFromColourPlaceSizeDepthAndBaseOpacity) {
    StartWorld();
    const RefPtr<Q2D::Q2DQuad>& red = Quad(RedQuad)->GetQuad();
    ASSERT_TRUE(red.IsValid());
    EXPECT_TRUE(red->IsAttached());
    // A BaseOpacity of 255 leaves the alpha from Colour.
    EXPECT_EQ(red->colour, float4(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(red->position, float4(100, 200, 150.7f, 1));
    // The layer is the depth cut to an integer: 150.7 gives 150.
    EXPECT_EQ(red->layer, 150);
    // x and y come from NormalSize, and w reads 1 although the blob holds 0.
    EXPECT_EQ(red->size, float4(300, 40, 0, 1));
    // No Colour column: opaque black, whose alpha BaseOpacity replaces.
    const RefPtr<Q2D::Q2DQuad>& shade = Quad(Shade)->GetQuad();
    EXPECT_EQ(shade->colour.x(), 0.0f);
    // BaseOpacity 178 over 255 is about 0.698.
    EXPECT_NEAR(shade->colour.w(), 0.698f, 1e-3);
    // An empty Colour is black too; the depth truncates towards zero.
    const RefPtr<Q2D::Q2DQuad>& hidden = Quad(HiddenQuad)->GetQuad();
    EXPECT_EQ(hidden->colour, float4(0, 0, 0, 1));
    EXPECT_EQ(hidden->layer, -2);
    // Q2DVisible 0 keeps this quad off the stage even though its Q2DEnabled is 1.
    EXPECT_FALSE(hidden->IsAttached());
}

TEST_F(SimplePropsTest, ShowHideAndEnableRequestsReachTheQuadsAttributes) {
    StartWorld();
    Show(HiddenQuad, true);
    EXPECT_TRUE(Quad(HiddenQuad)->GetQuad()->IsAttached());
    EXPECT_TRUE(Entity(HiddenQuad)->GetBool(Attr::Q2DVisible));
    Show(HiddenQuad, false);
    // A second hide in a row leaves the quad detached and its attribute false.
    Show(HiddenQuad, false);
    EXPECT_FALSE(Quad(HiddenQuad)->GetQuad()->IsAttached());
    EXPECT_FALSE(Entity(HiddenQuad)->GetBool(Attr::Q2DVisible));
    Enable(HiddenQuad, false);
    EXPECT_FALSE(Entity(HiddenQuad)->GetBool(Attr::Q2DEnabled));
    // Deactivation takes a shown quad off the stage.
    const RefPtr<Q2D::Q2DQuad> red = Quad(RedQuad)->GetQuad();
    // The quad is held by a copied RefPtr so it can still be checked after Stop deactivates the
    // entity.
    Stop();
    EXPECT_FALSE(red->IsAttached());
}

TEST_F(SimplePropsTest, AFadeRunsPastItsEndForOneFrameAndTheQuadIsBlackMeanwhile) {
    StartWorld();
    Fade(RedQuad, 0, 100, 0.25f);
    // Each 0.0625 s frame is a quarter of the 0.25 s fade, so the alpha climbs 0.25 per frame and
    // passes 1 on the fifth. BaseOpacity is the alpha times 255 cut to an integer (0.25 gives 63,
    // 0.5 gives 127) and stops at 255.
    const float alphas[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
    const int opacities[] = {63, 127, 191, 255, 255};
    for (int i = 0; i < 5; i++) {
        BeginFrame(RedQuad, 0.0625);
        EXPECT_EQ(Quad(RedQuad)->GetQuad()->colour, float4(0, 0, 0, alphas[i])) << i;
        EXPECT_EQ(Entity(RedQuad)->GetInt(Attr::BaseOpacity), opacities[i]) << i;
        // The fade still counts as running on the fifth frame, although its end was reached on the
        // fourth.
        EXPECT_FALSE(Quad(RedQuad)->IsBlendFinished());
    }
    // Only the sixth frame reports the fade finished, and the alpha is left where it overshot.
    BeginFrame(RedQuad, 0.0625);
    EXPECT_TRUE(Quad(RedQuad)->IsBlendFinished());
    EXPECT_FLOAT_EQ(Quad(RedQuad)->GetQuad()->colour.w(), 1.25f);
}

TEST_F(SimplePropsTest, FadeStepsForZeroDurationLongFramesAndTheCurrentAlpha) {
    StartWorld();
    Fade(RedQuad, 0, 100, 0.0f);  // counts as 0.01 s
    // A fade with zero time runs as 0.01 s, so a 0.02 s frame covers it twice over and gives an
    // alpha of 2.0.
    BeginFrame(RedQuad, 0.02);
    EXPECT_FLOAT_EQ(Quad(RedQuad)->GetQuad()->colour.w(), 2.0f);

    // From -1 takes the shade's current alpha, 0.698, which is stored back as fromValue 69.8.
    RefPtr<Q2DGraphicsFeature::Blend> slow = Fade(Shade, -1, 0, 1.0f);  // from the current 0.698
    // A frame longer than the fade's step adds only 0.01 s, so 1% of the way to 0 leaves 0.698
    // times 0.99.
    BeginFrame(Shade, 0.5);  // a long frame advances 0.01 s
    EXPECT_FLOAT_EQ(slow->elapsed, 0.01f);
    EXPECT_NEAR(slow->fromValue, 69.8f, 0.01f);
    EXPECT_NEAR(Quad(Shade)->GetQuad()->colour.w(), 0.698f * 0.99f, 1e-4);
    // While the time source is paused, elapsed stays at 0.01.
    GameTimeSource::Instance()->Pause();
    BeginFrame(Shade, 0.05);
    EXPECT_FLOAT_EQ(slow->elapsed, 0.01f);
    GameTimeSource::Instance()->Continue();
}

TEST_F(SimplePropsTest, SavingDuringAFadeStoresItsEndOpacityWhichTheNextActivationApplies) {
    StartWorld();
    Fade(RedQuad, 100, 40, 0.25f);
    BeginFrame(RedQuad, 0.0625);
    Restart("A");  // saved on the way
    // Saving stores the fade's end value: 40 on the 0 to 100 scale is 0.4 times 255, cut to 102.
    // It is not the 85 reached after one frame, and activation turns 102 back into an alpha of
    // 0.4.
    EXPECT_EQ(Entity(RedQuad)->GetInt(Attr::BaseOpacity), 102);
    EXPECT_FLOAT_EQ(Quad(RedQuad)->GetQuad()->colour.w(), 0.4f);
    EXPECT_FLOAT_EQ(Quad(RedQuad)->GetQuad()->colour.x(), 1.0f);  // the colour stays red
}

TEST_F(SimplePropsTest, TheBlendActionWaitsOnTheQuadsFade) {
    StartWorld();
    RefPtr<Actions::Blend> action = Actions::Blend::Create();
    action->SetEntity(Entity(RedQuad).Get());
    action->time = 0.25f;
    action->toValue = 0.0f;
    action->sequence = true;
    int frames = 0;
    // Execute returns true while the action is still waiting. With sequence set it waits for the
    // quad's fade, which needs six frames of 0.0625 s, as in the fade test above.
    while (action->Execute()) {
        // This bounds the loop in case the fade never reports finished.
        ASSERT_LT(++frames, 20);
        BeginFrame(RedQuad, 0.0625);
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(Entity(RedQuad)->GetInt(Attr::BaseOpacity), 0);
}

TEST_F(SimplePropsTest, AClickOnAQuadGoesToTheMiniGamesWhateverItsEnabledState) {
    StartWorld("A", true);
    // RedQuad's row has Q2DEnabled 0, so the click below reaches a disabled quad.
    EXPECT_FALSE(Entity(RedQuad)->GetBool(Attr::Q2DEnabled));
    RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
    click->guid = Guid::FromString(E(RedQuad).c_str());
    Send(RedQuad, click);
    // The fake mini-games manager logged the click once. Received() holds the same message object,
    // compared by pointer.
    ASSERT_EQ(LogOf("FakeMiniGames"), std::vector<std::string>{"FakeMiniGames: Clicked"});
    EXPECT_EQ(ScriptTest::Received().back().Get(), click.Get());
}

// --- animations -------------------------------------------------------------------------------

TEST_F(SimplePropsTest, AStraightAnimationMovesTheCornerAndEndsOneFrameAfterReachingTheEnd) {
    StartWorld();
    RefPtr<FinishListener> listener = Listen(Mover);
    BeginFrame(Mover, 0.0625);
    // Before any SetPosition, a begin-frame step leaves the row's corner as it was.
    EXPECT_EQ(Corner(Mover), float4(7, 8, 4, 1));  // untouched before the first animation
    RefPtr<Q2DGraphicsFeature::SetPosition> move = Move(Mover, float2(0, 0), float2(100, 0), 2.0f);
    for (int i = 0; i < 16; i++) BeginFrame(Mover, 0.0625);
    // 16 frames of 0.0625 s is 1 s of the 2 s move: corner 50, and the centre 60 is the corner
    // plus half of the width of 20. The z of 4 is kept.
    EXPECT_EQ(Corner(Mover), float4(50, 0, 4, 1));
    EXPECT_FLOAT_EQ(Animation(Mover)->GetCentrePosition().x(), 60.0f);
    for (int i = 0; i < 16; i++) BeginFrame(Mover, 0.0625);
    EXPECT_EQ(Corner(Mover), float4(100, 0, 4, 1));
    // The end is reached on frame 32, but no finish has been sent yet.
    EXPECT_TRUE(listener->finished.empty());
    BeginFrame(Mover, 0.0625);
    // The finish goes out one frame later with the move's id, and the animation is then removed.
    ASSERT_EQ(listener->finished.size(), 1u);
    EXPECT_EQ(listener->finished[0], move->animationId);
    EXPECT_EQ(Animation(Mover)->GetNumAnimations(), 0);
    BeginFrame(Mover, 0.0625);
    EXPECT_EQ(Corner(Mover), float4(100, 0, 4, 1));
}

TEST_F(SimplePropsTest, LongFramesAndPausesHoldAnimationsBack) {
    StartWorld();
    RefPtr<Q2DGraphicsFeature::SetPosition> move = Move(Mover, float2(0, 0), float2(100, 0), 2.0f);
    BeginFrame(Mover, 0.5);
    EXPECT_FLOAT_EQ(move->elapsed, 0.01f);
    // The long frame advances 0.01 s of the 2 s move, which is 0.5% of 100 pixels.
    EXPECT_FLOAT_EQ(Corner(Mover).x(), 0.5f);
    GameTimeSource::Instance()->Pause();
    BeginFrame(Mover, 0.05);
    EXPECT_FLOAT_EQ(move->elapsed, 0.01f);
    GameTimeSource::Instance()->Continue();
}

TEST_F(SimplePropsTest, TwoAnimationsRunSideBySideAndEachEndsWithItsOwnId) {
    StartWorld();
    RefPtr<FinishListener> listener = Listen(BareMover);
    RefPtr<Q2DGraphicsFeature::SetPosition> shortMove = Move(BareMover, float2(0, 0), float2(10, 0), 0.125f);
    RefPtr<Q2DGraphicsFeature::SetPosition> longMove = Move(BareMover, float2(0, 0), float2(0, 10), 0.25f);
    for (int i = 0; i < 3; i++) BeginFrame(BareMover, 0.0625);
    // Each move's elapsed stops at its own time: 0.125 for the short one after three frames, while
    // the long one is at 0.1875.
    EXPECT_FLOAT_EQ(shortMove->elapsed, 0.125f);
    EXPECT_FLOAT_EQ(longMove->elapsed, 0.1875f);
    // The short move reached its end on frame 2, so its finish came on frame 3, one frame later.
    ASSERT_EQ(listener->finished.size(), 1u);
    EXPECT_EQ(listener->finished[0], shortMove->animationId);
    // The long move ends on frame 4 and reports on frame 5.
    for (int i = 0; i < 2; i++) BeginFrame(BareMover, 0.0625);
    ASSERT_EQ(listener->finished.size(), 2u);
    EXPECT_EQ(listener->finished[1], longMove->animationId);
}

TEST_F(SimplePropsTest, ACurveWithoutControlPointsRisesAboveTheStartFirst) {
    StartWorld();
    Move(Mover, float2(0, 0), float2(100, 0), 1.0f, true);
    for (int i = 0; i < 8; i++) BeginFrame(Mover, 0.0625);  // half way
    // Centres S (10, 5) and E (110, 5); control points (-15, -75) and (60, 5).
    EXPECT_FLOAT_EQ(Corner(Mover).x(), 21.875f);
    EXPECT_FLOAT_EQ(Corner(Mover).y(), -30.0f);
    // Given control points are used as they are.
    RefPtr<Q2DGraphicsFeature::SetPosition> given = Q2DGraphicsFeature::SetPosition::Create();
    given->animationId.Generate();
    given->end = float2(100, 0);
    given->time = 1.0f;
    given->isCurve = true;
    // The x and y pairs (0, 40) and (0, 40) are used as given. BareMover has no size, so the
    // corner is the centre: x = 100 / 8 = 12.5 and y = 3/8 · 40 · 2 = 30, which matches a start at
    // (0, 0).
    given->curve = float4(0, 40, 0, 40);
    Send(BareMover, given);
    for (int i = 0; i < 8; i++) BeginFrame(BareMover, 0.0625);
    EXPECT_FLOAT_EQ(Corner(BareMover).x(), 12.5f);
    EXPECT_FLOAT_EQ(Corner(BareMover).y(), 30.0f);
}

// --- pictures ---------------------------------------------------------------------------------

TEST_F(SimplePropsTest, APicturesShowAndHideReachTheInterfaceManagerUnchanged) {
    StartWorld("A", true);
    // The hide and the faded show both go to the fake interface manager. The show is the same
    // object it receives, with faded still set.
    Show(Picto, false);
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> show = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    show->visible = true;
    show->faded = true;
    show->guid = Guid::FromString(E(Picto).c_str());
    Send(Picto, show);
    // The entity's own Q2DVisible follows the show as well.
    EXPECT_TRUE(Entity(Picto)->GetBool(Attr::Q2DVisible));
    EXPECT_EQ(LogOf("FakeInterface"),
              (std::vector<std::string>{"FakeInterface: SetVisibilityMsg", "FakeInterface: SetVisibilityMsg"}));
    EXPECT_EQ(ScriptTest::Received().back().Get(), show.Get());
    EXPECT_TRUE(show->faded);
    // Without an interface manager only the attribute follows.
    Stop();
    // A second world without partners, in which only the attribute is checked.
    StartWorld();
    Show(Picto, true);
    EXPECT_TRUE(Entity(Picto)->GetBool(Attr::Q2DVisible));
}

}  // namespace
