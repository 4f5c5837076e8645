// The cursor manager on the demo's own "cursors.xml": the picture it chooses per kind of
// scene entity under the pointer, the base picture and offsets a script sets, the "round"
// pictures while an item is carried, who draws the pointer (the game or the window layer's
// arrow and hand), and pointer layouts that are missing, incomplete or damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "coreui/elements/cursor.h"
#include "coreui/elements/item.h"
#include "db/attr/attributes.h"
#include "db/valuetable.h"
#include "game/entity.h"
#include "game/messages/q2dgamefeature/changecursor.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "io/ioserver.h"
#include "managers/cursormanager.h"
#include "render/display/messages/linkelementtocursor.h"
#include "render/display/messages/setsystemcursor.h"
#include "scene2d/scenepartners.h"
#include "tests/coreui/uiworld.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace {

using UiWorld::Recorded;

// Builds the path to the demo's layout from VANTRIS_TEST_DATA, or from "tests/data" when that
// variable is unset. It then climbs two folders. With the variable unset, the result is
// "tests/data/../../content/ui/cursors.xml".
std::string DemoCursors() {
    const char* data = std::getenv("VANTRIS_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/../../content/ui/cursors.xml";
}

// Entity attributes for MakeEntity. A null behaviour string leaves its column out of the entity's
// table altogether. A non-null string, including an empty one, adds the column with that value, as
// the ZoomSpot case with an empty behaviour does.
struct Attrs {
    bool enabled = true;
    const char* hotSpotBehaviour = nullptr;
    const char* zoomSpotBehaviour = nullptr;
    bool dontChangeMouseType = false;
    bool canReturn = false;
};

// Wraps the attributes in a one-row value table and binds the entity to row 0, so every attribute
// read goes to that single row. Q2DEnabled, DontChangeMouseType and CanReturn are always present;
// the two behaviour columns are present only when requested.
RefPtr<Game::Entity> MakeEntity(const char* category, const Attrs& attrs) {
    RefPtr<Db::ValueTable> table = Db::ValueTable::Create();
    table->AddColumn(Attr::Q2DEnabled);
    if (attrs.hotSpotBehaviour) table->AddColumn(Attr::HotSpotBehaviour);
    if (attrs.zoomSpotBehaviour) table->AddColumn(Attr::ZoomSpotBehaviour);
    table->AddColumn(Attr::DontChangeMouseType);
    table->AddColumn(Attr::CanReturn);
    // The row has to exist before the Set calls below write into row 0.
    table->AddRow();
    table->SetBool(Attr::Q2DEnabled, 0, attrs.enabled);
    if (attrs.hotSpotBehaviour) table->SetString(Attr::HotSpotBehaviour, 0, attrs.hotSpotBehaviour);
    if (attrs.zoomSpotBehaviour) table->SetString(Attr::ZoomSpotBehaviour, 0, attrs.zoomSpotBehaviour);
    table->SetBool(Attr::DontChangeMouseType, 0, attrs.dontChangeMouseType);
    table->SetBool(Attr::CanReturn, 0, attrs.canReturn);
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    entity->SetCategory(category);
    entity->SetValueTable(table);
    entity->SetRow(0);
    return entity;
}

class CursorManagerTest : public UiWorld::UiTest {
protected:
    // Creates home/export/ui and points VANTRIS_HOME at the temporary home before the IO server is
    // created. A layout placed at home/export/ui/cursors.xml is then the one the manager finds.
    void SetUp() override {
        UiWorld::UiTest::SetUp();
        std::filesystem::create_directories(temp.File("home/export/ui"));
        setenv("VANTRIS_HOME", temp.File("home").c_str(), 1);
        io = IO::IoServer::Create();
    }
    // Deactivates only a manager that was activated and is still active, because the layout test
    // deactivates its own managers. The manager is released before the IO server, and both are
    // released before the variable is unset.
    void TearDown() override {
        if (cursors.IsValid() && cursors->IsActive()) cursors->OnDeactivate();
        cursors = nullptr;
        io = nullptr;
        unsetenv("VANTRIS_HOME");
        UiWorld::UiTest::TearDown();
    }
    // An empty path copies nothing, so whatever WriteLayout left, or no file at all, is read. A
    // non-empty path can be copied only once per test, because copy_file without options fails
    // when the target already exists.
    void Activate(const std::string& layoutPath) {
        if (!layoutPath.empty()) std::filesystem::copy_file(layoutPath, temp.File("home/export/ui/cursors.xml"));
        cursors = CursorManager::Create();
        cursors->OnActivate();
        cursors->OnFrame();  // the pointer is seen inside the window
    }
    // Truncates and rewrites the layout file each time it is called.
    void WriteLayout(const std::string& text) { std::ofstream(temp.File("home/export/ui/cursors.xml")) << text; }
    // Delivers a script's SetCursor message directly to the manager. name sets the base picture, x
    // and y set the offset of its point, and visible decides whether the window layer keeps the
    // pointer element.
    void SetCursor(const char* name, int x, int y, bool visible = true) {
        RefPtr<Q2DGameFeature::SetCursor> msg = Q2DGameFeature::SetCursor::Create();
        msg->name = name;
        msg->offsetX = x;
        msg->offsetY = y;
        msg->visible = visible;
        cursors->HandleMessage(msg.Cast<Messaging::Message>());
    }
    // The name of the picture currently shown, as the manager reports it.
    std::string Shown() const { return cursors->GetCurrentCursorName().AsCharPtr(); }
    /// The offsets (x, y) with which the picture was linked to the mouse, in order.
    std::vector<std::pair<float, float>> LinkOffsets(const RefPtr<CoreUI::Element>& picture) const {
        // Keeps only the recorded links whose render id matches this picture's, so links of other
        // elements are skipped.
        std::vector<std::pair<float, float>> offsets;
        for (Graphics::LinkElementToCursor* link : Recorded<Graphics::LinkElementToCursor>(handler))
            if (link->GetRenderId() == picture->GetRenderId())
                offsets.emplace_back(link->GetOffset().x(), link->GetOffset().y());
        return offsets;
    }
    // Casts the current cursor to CoreUI::Cursor and looks up the child with id "arrow" in its
    // content.
    RefPtr<CoreUI::Element> ShownArrow() const {
        return static_cast<CoreUI::Cursor*>(cursors->GetCurrentCursor().Get())->GetContent()->FindChildById("arrow");
    }

    TestSupport::TempDir temp;
    RefPtr<IO::IoServer> io;
    RefPtr<CursorManager> cursors;
};

TEST_F(CursorManagerTest, ActivationShowsTheDefaultArrowAboveEveryWindow) {
    Activate(DemoCursors());
    ASSERT_EQ(Shown(), "default");
    EXPECT_EQ(manager->GetCursorElement(), cursors->GetCurrentCursor());
    EXPECT_TRUE(cursors->GetCurrentCursor()->IsA(CoreUI::Cursor::RTTI));
    RefPtr<CoreUI::Element> arrow = ShownArrow();
    ASSERT_TRUE(arrow.IsValid());
    // The draw order that puts the pointer above the windows, as the test name says.
    EXPECT_EQ(arrow->drawOrder, 2000000);
    // Linked with its top-left corner, where the arrow has its tip, at the mouse.
    const auto links = LinkOffsets(arrow);
    ASSERT_FALSE(links.empty());
    // With no offset set, the 48-pixel picture is linked half its size, 24 pixels, up and left of
    // the mouse.
    for (const auto& link : links) EXPECT_EQ(link, std::make_pair(-24.0f, -24.0f));
    // Every picture the manager and the scripts name is in the demo's layout.
    for (const char* name : {"default", "use", "move", "perehod", "zoom_in", "zoom_out", "lamp", "take", "talk", "round",
                             "round_use", "magnifying_glass", "windows_cursor", "windows_hand"}) {
        // Each name is shown by name alone; a name missing from the layout would show as something
        // else.
        cursors->SetCursorByName(name);
        EXPECT_EQ(Shown(), name);
    }
}

TEST_F(CursorManagerTest, ThePictureFollowsTheKindOfEntityUnderThePointer) {
    Activate(DemoCursors());
    struct Case {
        const char* category;
        Attrs attrs;
        const char* picture;
    };
    const Case cases[] = {
        {"HotSpot", {.hotSpotBehaviour = "Default"}, "use"},
        {"HotSpot", {.hotSpotBehaviour = "NPC"}, "talk"},
        {"HotSpot", {.hotSpotBehaviour = "Zoom_In"}, "zoom_in"},
        {"HotSpot", {.hotSpotBehaviour = "Zoom_Out"}, "zoom_out"},
        {"HotSpot", {.hotSpotBehaviour = "Move"}, "move"},
        {"HotSpot", {.hotSpotBehaviour = "Take"}, "take"},
        {"HotSpot", {.hotSpotBehaviour = "Invisible"}, "default"},
        {"HotSpot", {.hotSpotBehaviour = "NPC", .dontChangeMouseType = true}, "default"},
        {"HotSpot", {.enabled = false, .hotSpotBehaviour = "NPC"}, "default"},
        {"SwitchSpot", {}, "perehod"},
        {"SwitchSpot", {.hotSpotBehaviour = "Zoom_Out"}, "zoom_out"},
        {"ZoomSpot", {.zoomSpotBehaviour = ""}, "use"},
        {"ZoomSpot", {.zoomSpotBehaviour = "Zoom_In"}, "zoom_in"},
        {"Movable", {}, "move"},
        {"Movable", {.enabled = false}, "default"},
        {"Item", {}, "default"},
        {"Item", {.enabled = false, .canReturn = true}, "default"},
        {"HiddenObject", {}, "default"},
    };
    for (const Case& c : cases) {
        // Resets to the base picture first, so a case that expects "default" cannot pass on a
        // picture left over from the case before.
        cursors->CursorForEntity(MakeEntity("Decoration", {}).Get());  // back to the base first
        cursors->CursorForEntity(MakeEntity(c.category, c.attrs).Get());
        // The category and behaviour are printed on failure to identify the failing case.
        EXPECT_EQ(Shown(), c.picture) << c.category << " " << (c.attrs.hotSpotBehaviour ? c.attrs.hotSpotBehaviour : "");
        EXPECT_EQ(manager->GetCursorElement(), cursors->GetCurrentCursor());
    }
    // A null entity, meaning nothing under the pointer, falls back to the base picture.
    cursors->CursorForEntity(nullptr);
    EXPECT_EQ(Shown(), "default");
    // Over the interface the scene's entities change nothing.
    cursors->SetCursorOverInterface(true);
    cursors->CursorForEntity(MakeEntity("Movable", {}).Get());
    EXPECT_EQ(Shown(), "default");
}

TEST_F(CursorManagerTest, AScriptsBasePictureAndOffsetHoldOverTheScene) {
    Activate(DemoCursors());
    // Clears the recorded messages so that LinkOffsets sees only the links made from SetCursor
    // onwards.
    handler->messages.clear();
    SetCursor("lamp", 10, 20);
    for (const char* category : {"Movable", "HotSpot", "Item"}) {
        cursors->CursorForEntity(MakeEntity(category, {.hotSpotBehaviour = "Default"}).Get());
        EXPECT_EQ(Shown(), "lamp") << category;
        EXPECT_EQ(cursors->GetOffsetX(), 10);
        EXPECT_EQ(cursors->GetOffsetY(), 20);
    }
    // The lamp's point is 10 right of and 20 below its top-left corner: the 48-pixel picture
    // is linked that much up and left of the mouse, also on every frame.
    const std::pair<float, float> lampLink(10.0f - 24.0f, 20.0f - 24.0f);
    // Exactly one link since the clear, made by SetCursor itself; the entities under the pointer
    // add none.
    EXPECT_EQ(LinkOffsets(ShownArrow()), std::vector{lampLink});
    cursors->OnFrame();
    EXPECT_EQ(LinkOffsets(ShownArrow()).back(), lampLink);
    // A ChangeCursor acts under a custom base only for switch spots and zoom-outs.
    RefPtr<Q2DGameFeature::ChangeCursor> change = Q2DGameFeature::ChangeCursor::Create();
    change->name = "hotspot";
    change->active = true;
    cursors->HandleMessage(change.Cast<Messaging::Message>());
    EXPECT_EQ(Shown(), "lamp");
    change->name = "switchspot";
    cursors->HandleMessage(change.Cast<Messaging::Message>());
    EXPECT_EQ(Shown(), "perehod");

    // Base "default" with offset (5, 5). The switch spot's own picture replaces the offset with 0,
    // and leaving it restores the base's (5, 5).
    SetCursor("default", 5, 5);
    cursors->CursorForEntity(MakeEntity("SwitchSpot", {}).Get());
    EXPECT_EQ(Shown(), "perehod");
    EXPECT_EQ(cursors->GetOffsetX(), 0);
    cursors->CursorForEntity(nullptr);
    EXPECT_EQ(Shown(), "default");
    EXPECT_EQ(cursors->GetOffsetX(), 5);
    EXPECT_EQ(cursors->GetOffsetY(), 5);

    // An invisible SetCursor takes the element away from the window layer; a visible one hands it
    // back.
    SetCursor("default", 0, 0, false);
    EXPECT_FALSE(manager->GetCursorElement().IsValid());
    SetCursor("default", 0, 0, true);
    EXPECT_EQ(manager->GetCursorElement(), cursors->GetCurrentCursor());
}

TEST_F(CursorManagerTest, ACarriedItemShowsTheRoundPictures) {
    Activate(DemoCursors());
    RefPtr<CoreUI::Item> item = CoreUI::Item::Create();
    item->SetSize(float2(40, 40));
    item->Register();
    // From here on an item is attached to the pointer, so the round pictures replace the plain
    // ones.
    manager->SetCursorItem(item.Cast<CoreUI::Element>());
    cursors->CursorForEntity(nullptr);
    EXPECT_EQ(Shown(), "round");
    cursors->CursorForEntity(MakeEntity("HotSpot", {.hotSpotBehaviour = "Default"}).Get());
    EXPECT_EQ(Shown(), "round_use");
    // DontChangeMouseType keeps plain "round" even over a usable hotspot.
    cursors->CursorForEntity(MakeEntity("HotSpot", {.hotSpotBehaviour = "Default", .dontChangeMouseType = true}).Get());
    EXPECT_EQ(Shown(), "round");
    // Over the interface: "round" too, and the scene's picture again once it leaves.
    cursors->CursorForEntity(MakeEntity("HotSpot", {.hotSpotBehaviour = "Default"}).Get());
    cursors->SetCursorOverInterface(true);
    cursors->OnFrame();
    EXPECT_EQ(Shown(), "round_use");  // kept over the interface while it shows
    // With the item gone while over the interface, the interface's "default" shows at the next
    // frame.
    manager->ClearCursorItem();
    cursors->OnFrame();
    EXPECT_EQ(Shown(), "default");
    cursors->SetCursorOverInterface(false);
    cursors->OnFrame();
    EXPECT_EQ(Shown(), "round_use");  // the picture before the interface
}

TEST_F(CursorManagerTest, WhileTheEscapeScreenIsOpenOnlyTheDefaultAndRoundPicturesShow) {
    Activate(DemoCursors());
    // The escape flag overrides the entity's picture: a switch spot gives "default", and with an
    // item "round" rather than "round_use".
    cursors->SetEscapeFlag(true);
    cursors->CursorForEntity(MakeEntity("SwitchSpot", {}).Get());
    EXPECT_EQ(Shown(), "default");
    RefPtr<CoreUI::Item> item = CoreUI::Item::Create();
    item->SetSize(float2(40, 40));
    item->Register();
    manager->SetCursorItem(item.Cast<CoreUI::Element>());
    cursors->CursorForEntity(MakeEntity("HotSpot", {.hotSpotBehaviour = "Default"}).Get());
    EXPECT_EQ(Shown(), "round");
    manager->ClearCursorItem();
    cursors->SetEscapeFlag(false);
    cursors->CursorForEntity(MakeEntity("SwitchSpot", {}).Get());
    EXPECT_EQ(Shown(), "perehod");
}

TEST_F(CursorManagerTest, TheSystemCursorChoiceShowsTheWindowLayersArrowAndHand) {
    Activate(DemoCursors());
    struct Case {
        bool system;
        const char* picture;
        bool systemVisible;
        const char* systemName;
        bool pictureVisible;
    };
    const Case cases[] = {
        {false, "default", false, "", true},  // the game draws; the window layer's pointer is hidden
        {false, "use", false, "", true},
        {true, "default", true, "IDC_ARROW", false},
        {true, "use", true, "IDC_HAND", false},
        {true, "magnifying_glass", false, "", true},  // always drawn by the game
    };
    for (const Case& c : cases) {
        // Order per case: choose who draws, choose the picture, clear the log, then run one frame.
        // The frame must send exactly one SetSystemCursor.
        cursors->SetUseSystemCursor(c.system);
        cursors->SetCursorByName(c.picture);
        handler->messages.clear();
        cursors->OnFrame();
        const auto sent = Recorded<Graphics::SetSystemCursor>(handler);
        ASSERT_EQ(sent.size(), 1u) << c.picture;
        EXPECT_EQ(sent[0]->GetVisible(), c.systemVisible) << c.picture;
        EXPECT_EQ(sent[0]->GetCursorName(), c.systemName) << c.picture;
        EXPECT_EQ(cursors->GetCurrentCursor()->GetVisibleFlag(), c.pictureVisible) << c.picture;
    }
    cursors->SetUseSystemCursor(true);
    cursors->SetCursorByName("use");
    // Under the system cursor, the element handed out for "use" is the layout's "windows_hand" and
    // for "default" is "windows_cursor".
    EXPECT_EQ(cursors->GetCursorElement()->GetId(), "windows_hand");
    cursors->SetCursorByName("default");
    EXPECT_EQ(cursors->GetCursorElement()->GetId(), "windows_cursor");
}

TEST_F(CursorManagerTest, AMissingOrIncompleteLayoutLeavesTheSystemPointer) {
    struct Case {
        const char* name;
        const char* layout;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"no window", "<Cursors/>"},
        {"no default", "<Cursors><Window xAlign=\"UnalignedX\" yAlign=\"UnalignedY\" title=\"c\" texture=\"ui/cursors\">"
                       "<Canvas id=\"c\"><Element id=\"use\" size=\"48, 48\"/></Canvas></Window></Cursors>"},
        {"empty canvas", "<Cursors><Window xAlign=\"UnalignedX\" yAlign=\"UnalignedY\" title=\"c\" texture=\"ui/cursors\">"
                         "<Canvas id=\"c\"/></Window></Cursors>"},
    };
    for (const Case& c : cases) {
        // The file is removed before each case so that the "missing" case really has none; remove
        // is a no-op when the file is absent.
        std::filesystem::remove(temp.File("home/export/ui/cursors.xml"));
        if (c.layout) WriteLayout(c.layout);
        // Each case creates a fresh manager; the one from the previous case was deactivated at its
        // end.
        Activate("");
        EXPECT_FALSE(cursors->GetCurrentCursor().IsValid()) << c.name;
        handler->messages.clear();
        cursors->OnFrame();
        const auto sent = Recorded<Graphics::SetSystemCursor>(handler);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_TRUE(sent[0]->GetVisible()) << c.name;
        EXPECT_EQ(sent[0]->GetCursorName(), "IDC_ARROW") << c.name;
        // Whatever is asked of it then, it carries on without a picture it does not have.
        SetCursor("lamp", 1, 2);
        cursors->CursorForEntity(MakeEntity("Movable", {}).Get());
        cursors->SetCursorOverInterface(true);
        cursors->OnFrame();
        cursors->OnLoad();
        EXPECT_FALSE(cursors->GetCurrentCursor().IsValid()) << c.name;
        // Deactivated here, so TearDown's IsActive check skips this manager.
        cursors->OnDeactivate();
    }
}

// Truncated XML. EXPECT_DEATH reads its second argument as a regular expression that must match
// the dying process's error output, so the message has to name the file.
TEST_F(CursorManagerTest, ALayoutThatIsNoXmlEndsWithTheReadersMessage) {
    WriteLayout("<Cursors><Window xAlign=\"UnalignedX\"");
    EXPECT_DEATH(Activate(""), "cursors.xml");
}

}  // namespace
