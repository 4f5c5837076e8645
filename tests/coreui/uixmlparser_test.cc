// Layout files under "export:ui/" read into windows: structure, window attributes, the
// common element attributes, creation order, and damaged files (fatal texts for malformed
// layouts, a warning for an unknown element class, a clear message for a missing file).
#include "coreui/uixmlparser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/core/elementfactory.h"
#include "io/ioserver.h"
#include "tests/coreui/uifixture.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace Probe {
// Notes the order in which OnCreated runs.
class Recorder : public CoreUI::Element {
    VANTRIS_DECLARE_CLASS(Recorder)
    static std::vector<std::string> created;
    void OnCreated() override { created.push_back(GetId().AsCharPtr()); }
};
std::vector<std::string> Recorder::created;
}  // namespace Probe
// Makes Recorder creatable through the element factory under its own class. SetUp also registers
// it under the bare name "Recorder", which is the name the layout files use.
VANTRIS_IMPLEMENT_ELEMENT_CLASS(Probe::Recorder, "PRRC", CoreUI::Element)

using namespace CoreUI;

namespace {

// Each test gets a fresh temporary home with an export/ui directory. Layouts written there are
// then loaded by file name alone; the missing-file message shows such a name looked up as
// export:ui/<name>.
class UIXmlParserTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        home_ = temp_.File("home");
        std::filesystem::create_directories(home_ + "/export/ui");
        // The home is set before the IO server and the fixture's manager are created. TearDown
        // releases them in the reverse order and unsets the variable last. The third argument of
        // setenv replaces any value already in the environment.
        setenv("VANTRIS_HOME", home_.c_str(), 1);
        io_ = IO::IoServer::Create();
        UIFixture::SetUp();
        // Layouts name the probe without a namespace.
        ElementFactory::Instance()->Register(&Probe::Recorder::RTTI, "Recorder");
        // Without this, OnCreated calls from an earlier test's layout would sit in front of this
        // test's expected order.
        Probe::Recorder::created.clear();
    }
    void TearDown() override {
        // The fixture goes down first, while the IO server and the home variable are still in
        // place.
        UIFixture::TearDown();
        io_ = nullptr;
        unsetenv("VANTRIS_HOME");
    }
    void Write(const std::string& name, const std::string& text) {
        // Cases reuse one file name, so each case rewrites the file before loading it.
        TestSupport::WriteBytes(home_ + "/export/ui/" + name, text);
    }
    /// A layout of one centred window "w" whose canvas holds `elements`.
    void WriteWindow(const std::string& name, const std::string& elements) {
        // Every window attribute the malformed cases show to be required is given here, so only
        // the elements passed in vary between cases.
        Write(name, "<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w\" texture=\"w.png\">"
                    "<Canvas id=\"c\">" + elements + "</Canvas></Window></Layout>");
    }

    TestSupport::TempDir temp_;
    std::string home_;
    RefPtr<IO::IoServer> io_;
};

TEST_F(UIXmlParserTest, WindowsCanvasAndElementsFromTheFile) {
    // The Note before the first window is skipped. Every later child of Layout is read as a
    // window, whatever its node name (here Other).
    Write("menu.xml",
          "<?xml version=\"1.0\"?>\n<Layout>\n"
          "  <Note text=\"skipped: before the first window\"/>\n"
          "  <Window xAlign=\"LeftSide\" yAlign=\"UpSide\" title=\"first\" texture=\"one.png\" fadeIn=\"0.5\">\n"
          "    <Canvas id=\"canvas\" position=\"100,50\">\n"
          "      <Element id=\"a\" position=\"10,20\" size=\"30,40\"/>\n"
          "      <Recorder id=\"outer\" position=\"200,0\" size=\"20,20\">\n"
          "        <Recorder id=\"inner\" position=\"5,5\" size=\"2,2\"/>\n"
          "      </Recorder>\n"
          "    </Canvas>\n"
          "  </Window>\n"
          "  <Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"second\" texture=\"two.png\"><Canvas id=\"c\"/></Window>\n"
          "  <Other xAlign=\"RightSide\" yAlign=\"DownSide\" title=\"third\" texture=\"\"><Canvas id=\"c\"/></Other>\n"
          "</Layout>\n");
    // The draw bases below show the three windows attached in file order, each 100 above the
    // previous one.
    Array<RefPtr<Window>> windows = manager->LoadLayout("menu.xml", true);
    ASSERT_EQ(windows.Size(), 3);  // a later sibling of any name is a window too
    EXPECT_STREQ(windows[0]->GetTitle().AsCharPtr(), "first");
    EXPECT_STREQ(windows[2]->GetTitle().AsCharPtr(), "third");
    // Attached in file order.
    EXPECT_EQ(windows[0]->GetDrawBase(), 1000100);
    EXPECT_EQ(windows[1]->GetDrawBase(), 1000200);
    EXPECT_EQ(windows[2]->GetDrawBase(), 1000300);
    // Textures loaded with the layout, none for an empty name.
    EXPECT_EQ(renderer->Sent<LoadUITexture>().size(), 2u);

    // The canvas measures from the left/top edge; children from the canvas.
    RefPtr<Canvas> canvas = windows[0]->GetCanvas();
    EXPECT_STREQ(canvas->GetId().AsCharPtr(), "canvas");
    EXPECT_FLOAT_EQ(canvas->GetPosition().x(), 100);
    RefPtr<Element> a = canvas->FindChildById("a");
    ASSERT_TRUE(a.IsValid());
    // Children add the canvas offset: a at 10,20 under a canvas at 100,50 ends up at 110,70.
    EXPECT_FLOAT_EQ(a->GetPosition().x(), 110);
    EXPECT_FLOAT_EQ(a->GetPosition().y(), 70);
    EXPECT_FLOAT_EQ(a->GetSize().y(), 40);
    // fadeIn is set on the Window node, yet the element reports 0.5, so the window's fade-in time
    // reaches its elements.
    EXPECT_DOUBLE_EQ(a->GetFadeInTime(), 0.5);
    RefPtr<Element> inner = canvas->FindChildById("outer")->FindChildById("inner");
    ASSERT_TRUE(inner.IsValid());
    // Nesting adds every parent's offset: canvas 100 + outer 200 + inner 5 = 305.
    EXPECT_FLOAT_EQ(inner->GetPosition().x(), 305);
    // Even the deepest element is registered and knows its window, not only the canvas's direct
    // children.
    EXPECT_TRUE(inner->IsRegistered());
    EXPECT_EQ(inner->GetWindow(), windows[0]);
    // A child's OnCreated runs before its parent's.
    EXPECT_EQ(Probe::Recorder::created, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(UIXmlParserTest, CommonAttributes) {
    const struct {
        const char* attrs;
        float4 colour;
        bool visible, enabled, ignoring;
    } cases[] = {
        {"defaultColor=\"255,128,0,255\"", float4(1, 128.0f / 255, 0, 1), true, true, false},
        {"defaultColor=\"1,1,1,1\"", float4(1, 1, 1, 1), true, true, false},  // sum 4: unchanged
        {"defaultColor=\"0.5,0.5,0.5,1\"", float4(0.5f, 0.5f, 0.5f, 1), true, true, false},
        {"", float4(1, 1, 1, 1), true, true, false},  // absent: white
        {"visible=\"No\" enabled=\"off\" ignoreInput=\"TRUE\"", float4(1, 1, 1, 1), false, false, true},
        {"visible=\"yes\" enabled=\"On\" ignoreInput=\"false\"", float4(1, 1, 1, 1), true, true, false},
    };
    // Each case loads the same one-element layout. Colours whose channels read as 0–255 come back
    // divided by 255 (128 → 128/255). "1,1,1,1", whose sum is exactly 4, and fractional values are
    // kept as written. The flag words are accepted in any letter case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attrs);
        WriteWindow("attrs.xml", std::string("<Element id=\"e\" size=\"10,10\" ") + c.attrs + "/>");
        Array<RefPtr<Window>> windows = manager->LoadLayout("attrs.xml", false);
        ASSERT_EQ(windows.Size(), 1);
        RefPtr<Element> e = windows[0]->GetCanvas()->FindChildById("e");
        ASSERT_TRUE(e.IsValid());
        // Only red, green and alpha are compared; the tolerance absorbs the rounding of 128/255.
        EXPECT_NEAR(e->GetColor().x(), c.colour.x(), 1e-5f);
        EXPECT_NEAR(e->GetColor().y(), c.colour.y(), 1e-5f);
        EXPECT_NEAR(e->GetColor().w(), c.colour.w(), 1e-5f);
        EXPECT_EQ(e->GetVisibleFlag(), c.visible);
        EXPECT_EQ(e->IsEnabled(), c.enabled);
        EXPECT_EQ(e->IsIgnoringInput(), c.ignoring);
    }
    // An element made in code starts opaque black.
    RefPtr<Element> made = Element::Create();
    // The white default above therefore comes from the parser, not from the element, whose red
    // starts at 0.
    EXPECT_FLOAT_EQ(made->GetColor().x(), 0);

    // blinkColor is given alongside blinkTime; a malformed case below dies when blinking has no
    // blinkColor.
    WriteWindow("uv.xml", "<Element id=\"e\" defaultUV=\"0.1,0.2,0.3,0.4\" blinking=\"yes\" "
                          "blinkColor=\"1,0,0,1\" blinkTime=\"0.75\"/>");
    // The element is the canvas's only child, so index 0 reaches it without an id lookup.
    RefPtr<Element> e = manager->LoadLayout("uv.xml", false)[0]->GetCanvas()->GetChild(0);
    EXPECT_FLOAT_EQ(e->GetUV().w(), 0.4f);
    EXPECT_TRUE(e->IsBlinking());
    EXPECT_FLOAT_EQ(e->GetBlinkTime(), 0.75f);
    EXPECT_FLOAT_EQ(e->GetBlinkColor().x(), 1);
}

TEST_F(UIXmlParserTest, NodeNamesAndAliases) {
    const struct {
        const char* node;
        const char* className;
    } cases[] = {
        {"Animation", "AnimatedLabel"},
        {"Video", "VideoElement"},
        {"Particle", "ParticleElement"},
        {"Button", "Button"},
    };
    // Aliases map to other class names, while a plain name such as Button maps to itself.
    for (const auto& c : cases) {
        EXPECT_STREQ(UIXmlParser::ClassNameOfNode(c.node).AsCharPtr(), c.className);
    }
    // Registered with its namespace, named without it.
    EXPECT_TRUE(UIXmlParser::CreateElementOfClass("Element").IsValid());
    EXPECT_TRUE(UIXmlParser::CreateElementOfClass("Canvas").IsValid());
    EXPECT_FALSE(UIXmlParser::CreateElementOfClass("Nothing").IsValid());
    // Registering a name twice keeps the first class.
    ElementFactory::Instance()->Register(&Element::RTTI, "Recorder");
    EXPECT_EQ(ElementFactory::Instance()->FindRtti("Recorder"), &Probe::Recorder::RTTI);
}

TEST_F(UIXmlParserTest, UnknownElementClassIsSkippedWithAWarning) {
    // Gadget is unknown, so it is dropped together with the Element nested inside it, while its
    // siblings still load.
    WriteWindow("unknown.xml", "<Element id=\"before\"/><Gadget id=\"g\"><Element id=\"inside\"/></Gadget>"
                               "<Element id=\"after\"/>");
    // Both streams are captured so the warning is found whichever one it is written to.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Array<RefPtr<Window>> windows = manager->LoadLayout("unknown.xml", false);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The warning names the layout, the unknown class and the node's path from the root.
    EXPECT_NE(out.find("Layout 'unknown.xml': unknown element class 'Gadget' at node /Layout/Window/Canvas/Gadget"),
              std::string::npos)
        << out;
    ASSERT_EQ(windows.Size(), 1);
    const Array<RefPtr<Element>>& children = windows[0]->GetCanvas()->GetChildren();
    // Only before and after remain: inside belonged to Gadget, so it is gone too.
    ASSERT_EQ(children.Size(), 2);
    EXPECT_STREQ(children[0]->GetId().AsCharPtr(), "before");
    EXPECT_STREQ(children[1]->GetId().AsCharPtr(), "after");
}

TEST_F(UIXmlParserTest, MissingFileGivesNoWindowsAndNamesTheFile) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Unlike a malformed file, a missing one is not fatal: it logs a message and returns an empty
    // array.
    Array<RefPtr<Window>> windows = manager->LoadLayout("nope.xml", true);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_TRUE(windows.IsEmpty());
    EXPECT_NE(out.find("Layout file 'export:ui/nope.xml' cannot be opened; no windows loaded.\n"), std::string::npos)
        << out;
    // Nothing is attached, even though the call asked for attaching.
    EXPECT_TRUE(manager->GetAttachedWindows().IsEmpty());
}

TEST_F(UIXmlParserTest, MalformedLayoutsAreFatal) {
    // Required window attributes missing, unknown alignment words, an element without an id,
    // numeric booleans, blinking without blinkColor and unclosed tags each kill the load. The
    // boolean cases also report the node path, the line and the file.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"<Layout><Window yAlign=\"CenterY\" title=\"w\" texture=\"t\"><Canvas id=\"c\"/></Window></Layout>",
         "XmlReader: attribute 'xAlign' doesn't exist on node 'Window'!"},
        {"<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" texture=\"t\"><Canvas id=\"c\"/></Window></Layout>",
         "attribute 'title' doesn't exist on node 'Window'"},
        {"<Layout><Window xAlign=\"Middle\" yAlign=\"CenterY\" title=\"w\" texture=\"t\"><Canvas id=\"c\"/></Window></Layout>",
         "Wrong X alignment set!"},
        {"<Layout><Window xAlign=\"CenterX\" yAlign=\"Top\" title=\"w\" texture=\"t\"><Canvas id=\"c\"/></Window></Layout>",
         "Wrong Y alignment set!"},
        {"<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w\" texture=\"t\"><Canvas id=\"c\">"
         "<Element position=\"1,1\"/></Canvas></Window></Layout>",
         "attribute 'id' doesn't exist on node 'Element'"},
        {"<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w\" texture=\"t\"><Canvas id=\"c\">"
         "<Element id=\"e\" visible=\"1\"/></Canvas></Window></Layout>",
         "Invalid string value for bool! Attribute 'visible' is '1' on node /Layout/Window/Canvas/Element \\(line 1\\) "
         "of '.*/export/ui/broken.xml'"},
        {"<Layout>\n<Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w\" texture=\"t\">\n<Canvas id=\"c\">\n"
         "<Element id=\"e\" enabled=\"0\"/></Canvas></Window></Layout>",
         "Attribute 'enabled' is '0' on node /Layout/Window/Canvas/Element \\(line 4\\) of '.*/export/ui/broken.xml'"},
        {"<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w\" texture=\"t\"><Canvas id=\"c\">"
         "<Element id=\"e\" blinking=\"yes\" blinkTime=\"1\"/></Canvas></Window></Layout>",
         "attribute 'blinkColor' doesn't exist on node 'Element'"},
        {"<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w\" texture=\"t\"><Canvas id=\"c\">",
         "failed to open stream as XML '.*/export/ui/broken.xml'"},
    };
    // The expected texts are regular expressions: the parentheses around line numbers are escaped,
    // and '.*' matches the temporary home. The line-4 case counts the newlines in front of the
    // Element.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write("broken.xml", c.file);
        // EXPECT_DEATH runs the load in a child process, so the fixture's state carries over
        // unchanged from one case to the next.
        EXPECT_DEATH(manager->LoadLayout("broken.xml", false), c.error);
    }
}

TEST_F(UIXmlParserTest, WindowWithoutCanvasNodeStaysUsable) {
    // The Window node has no Canvas child at all.
    Write("bare.xml", "<Layout><Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"bare\" texture=\"t\"/></Layout>");
    testing::internal::CaptureStdout();
    // Standard output is captured and then dropped, keeping what the load prints out of the test
    // output.
    Array<RefPtr<Window>> windows = manager->LoadLayout("bare.xml", true);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(windows.Size(), 1);
    // A canvas is made anyway, so later updates and rendering have a tree to walk.
    ASSERT_TRUE(windows[0]->GetCanvas().IsValid());
    // The check is only that Update and Render return on the bare window.
    manager->Update();
    manager->Render();
}

}  // namespace
