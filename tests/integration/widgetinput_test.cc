// The widget library answering real input: the game runs in a child process on the SDL
// window layer and OpenGL under an Xvfb of the test's own (1024 by 768, so window pixels are
// virtual-screen pixels), and the test puts mouse, key and text events into SDL's event
// queue, from where the window layer reads them as it reads the user's. Over the main
// menu's layout a button changes its look on hover and press and reports its UIEvents in
// order; over a small test layout (tests/data/integration/widgettest.xml, shown beside the
// demo's layouts) an item is carried on the mouse and glides back when let go, and a text
// entry field takes only its allowed characters up to its width; in the hall the pointer
// drawn over the lock's hotspot is the hand the scene's own hit test calls for.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/gameapp.h"
#include "coreui/canvas.h"
#include "coreui/elements/button.h"
#include "coreui/elements/item.h"
#include "coreui/elements/textinput.h"
#include "coreui/render/messages/itemtaken.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "managers/cursormanager.h"
#include "platform/display/windowsystem.h"
#include "screens/interfacemanager.h"
#include "tests/integration/inprocessgame.h"
#include "tests/integration/xserver.h"
#include "uirender/coreuirendererbase.h"

namespace {

namespace fs = std::filesystem;
using InProcessGame::Frames;
using InProcessGame::FramesUntil;
using InProcessGame::HeldRecord;

// ---- Events into SDL's queue --------------------------------------------------------------

Uint32 WindowId() { return SDL_GetWindowID(static_cast<SDL_Window*>(Platform::GetWindowSystem()->GetNativeWindow())); }

void PushMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

/// A key pressed in one frame and released in the next; the release is what the field reads.
void TypeKey(SDL_Keycode key) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        Frames(2);
    }
}

/// One text event (UTF-8), as an input method delivers a typed character or a composition.
void TypeText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
    Frames(2);
}

// ---- What the renderer holds --------------------------------------------------------------

/// Whether the renderer draws the button with the texture rectangle of the look.
bool ShowsLook(const RefPtr<CoreUI::Button>& button, int32_t look) {
    const CoreUI::UIRenderData* record = HeldRecord(button->GetRenderId());
    if (record == nullptr) return false;
    const float4& uv = button->GetStateUV(look);
    return record->cornerUV[0].x() == uv.x() && record->cornerUV[0].y() == uv.y() &&
           record->cornerUV[2].x() == uv.z() && record->cornerUV[2].y() == uv.w();
}

/// Left, top, right, bottom in virtual-screen pixels of clip-space corners.
float4 PixelBox(const float4 (&c)[4]) {
    float4 box(1e9f, 1e9f, -1e9f, -1e9f);
    for (const float4& p : c) {
        const float x = (p.x() + 1.0f) * 512.0f;
        const float y = (1.0f - p.y()) * 384.0f;
        box = float4(std::fmin(box.x(), x), std::fmin(box.y(), y), std::fmax(box.z(), x), std::fmax(box.w(), y));
    }
    return box;
}

/// Where the renderer draws the record: at its own place, or following the mouse when it
/// is linked to the cursor.
bool DrawnBox(int32_t renderId, float4& box) {
    const CoreUI::UIRenderData* record = HeldRecord(renderId);
    if (record == nullptr) return false;
    float4 corners[4];
    if (!CoreUIRendererBase::Instance()->GetLinkedCorners(*record, corners)) {
        for (int32_t i = 0; i < 4; i++)
            corners[i] = float4(record->corners[i].x(), record->corners[i].y(), 0.0f, 1.0f);
    }
    box = PixelBox(corners);
    return true;
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1.5f; }

// ---- Message logs -------------------------------------------------------------------------

// The UIEvents a window's dispatcher receives, as "sender:type:button".
class UIEventLog : public Messaging::Port {
public:
    std::vector<std::string> events;
    void RegisterAcceptedMessages() override {
        RegisterMessage(CoreUI::UIEvent::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        const auto* event = static_cast<const CoreUI::UIEvent*>(msg.Get());
        const String sender = event->GetSender().IsValid() ? event->GetSender()->GetId() : String("?");
        events.push_back(std::string(sender.AsCharPtr()) + ":" + std::to_string(event->GetType()) + ":" +
                         std::to_string(event->GetButton()));
    }
    /// The sender's events with the repeats of the per-frame mouse-over (7) and hover (9)
    /// after the first of each left out.
    std::string Transitions(const std::string& sender) const {
        std::string out;
        bool over = false, hover = false;
        for (const std::string& e : events) {
            if (e.rfind(sender + ":", 0) != 0) continue;
            const std::string rest = e.substr(sender.size() + 1);
            if (rest.rfind("7:", 0) == 0) {
                if (over) continue;
                over = true;
            } else if (rest.rfind("9:", 0) == 0) {
                if (hover) continue;
                hover = true;
            }
            out += (out.empty() ? "" : " ") + rest;
        }
        return out;
    }
};

// The item messages on the UI manager's dispatcher, by class name.
class ItemLog : public Messaging::Port {
public:
    std::vector<std::string> names;
    void RegisterAcceptedMessages() override {
        RegisterMessage(Q2DInputFeature::Clicked::Id);
        RegisterMessage(CoreUI::ItemTaken::Id);
        RegisterMessage(Q2DInputFeature::StopDrag::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        names.push_back(msg->GetTypeRecord()->GetName().AsCharPtr());
    }
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "[widget input] %s\n", what.c_str());
    return 1;
}

template <class T>
RefPtr<T> Find(const RefPtr<CoreUI::Window>& window, const char* id) {
    RefPtr<CoreUI::Element> element = window->GetCanvas()->FindChildById(id);
    return element.IsValid() && element->IsA(T::RTTI) ? element.Cast<T>() : RefPtr<T>();
}

// ---- The plays ----------------------------------------------------------------------------

int PressMenuButton() {
    const Array<RefPtr<CoreUI::Window>> windows = CoreUI::UIManager::Instance()->LoadLayout("mainmenu.xml", true);
    if (windows.Size() != 2) return Fail("main menu layout not loaded");
    windows[1]->Hide();
    RefPtr<UIEventLog> log(new UIEventLog);
    log->RegisterAcceptedMessages();
    RefPtr<Messaging::Dispatcher> dispatcher = Messaging::Dispatcher::Create();
    dispatcher->AttachPort(log.Cast<Messaging::Port>());
    windows[0]->SetDispatcher(dispatcher);
    RefPtr<CoreUI::Button> play = Find<CoreUI::Button>(windows[0], "play");
    if (!play.IsValid()) return Fail("no 'play' button");
    // "New game" sits at (320, -54) from the screen's centre.
    const int x = 512 + 320, y = 384 - 54;

    PushMove(100, 700);
    if (!FramesUntil([&] { return ShowsLook(play, CoreUI::Button::Normal); })) return Fail("button not drawn");
    PushMove(x, y);
    if (!FramesUntil([&] { return ShowsLook(play, CoreUI::Button::MouseOver); })) return Fail("no mouse-over look");
    PushButton(true, x, y);
    if (!FramesUntil([&] { return ShowsLook(play, CoreUI::Button::Pressed); })) return Fail("no pressed look");
    PushButton(false, x, y);
    if (!FramesUntil([&] { return ShowsLook(play, CoreUI::Button::MouseOver); })) return Fail("no look after release");
    // Off the button onto the panel around it.
    PushMove(680, y);
    if (!FramesUntil([&] { return ShowsLook(play, CoreUI::Button::Normal); })) return Fail("look kept after leave");
    Frames(2);
    // Over, hover, left press, left release, leave; then the panel has the mouse.
    const std::string seen = log->Transitions("play");
    if (seen != "7:4 9:4 11:0 12:0 8:4") return Fail("events of 'play': " + seen);
    std::string previous;
    for (const std::string& e : log->events) {
        if (e.rfind("play:", 0) != 0 && e.rfind("panel:", 0) != 0) return Fail("event of another element: " + e);
        if (e.rfind("panel:", 0) == 0 && previous.rfind("panel:", 0) != 0 && previous != "play:8:4") {
            return Fail("the panel took the mouse after " + previous);
        }
        previous = e;
    }
    for (const RefPtr<CoreUI::Window>& w : windows) w->Detach();
    return 0;
}

int CarryItem(const RefPtr<CoreUI::Window>& window) {
    RefPtr<CoreUI::Item> item = Find<CoreUI::Item>(window, "star_item");
    if (!item.IsValid()) return Fail("no item");
    item->SetReturnPosition(item->GetPosition());  // as its bar does after placing it
    RefPtr<ItemLog> log(new ItemLog);
    log->RegisterAcceptedMessages();
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    ui->GetDispatcher()->AttachPort(log.Cast<Messaging::Port>());
    CoreUIRendererBase* renderer = CoreUIRendererBase::Instance();
    const int id = item->GetRenderId();
    // The star lies at (-300, -200) from the centre, 64 by 64.
    const int x = 512 - 300, y = 384 - 200;

    PushMove(x, y);
    Frames(2);
    PushButton(true, x, y);
    if (!FramesUntil([&] { return ui->GetCursorItem() == item && renderer->IsLinkedToCursor(id); })) {
        return Fail("item not picked up");
    }
    PushButton(false, x, y);
    // Carried: drawn fitted into 55 by 55, centred 40 pixels right of and 65 below the mouse.
    for (const auto& [mx, my] : {std::pair{600, 500}, std::pair{700, 560}}) {
        PushMove(mx, my);
        float4 box;
        const auto follows = [&] {
            return DrawnBox(id, box) && Near(box.z() - box.x(), 55.0f) && Near(box.w() - box.y(), 55.0f) &&
                   Near((box.x() + box.z()) / 2.0f, mx + 40.0f) && Near((box.y() + box.w()) / 2.0f, my + 65.0f);
        };
        if (!FramesUntil(follows)) {
            return Fail("carried item drawn at " + std::to_string(box.x()) + "," + std::to_string(box.y()) +
                        " with the mouse at " + std::to_string(mx) + "," + std::to_string(my));
        }
    }
    if (item->draggable) return Fail("carried item still draggable");

    // A press on the scene lets it go: unlinked, back at its own size, gliding home.
    PushButton(true, 700, 560);
    if (!FramesUntil([&] { return !ui->GetCursorItem().IsValid(); })) return Fail("item not let go");
    PushButton(false, 700, 560);
    if (renderer->IsLinkedToCursor(id) && !FramesUntil([&] { return !renderer->IsLinkedToCursor(id); })) {
        return Fail("item still linked to the cursor");
    }
    if (item->atRest || item->draggable) return Fail("let-go item at rest before its glide");
    if (!FramesUntil([&] { return item->atRest; })) return Fail("glide never ended");
    if (!item->draggable || item->IsReturning()) return Fail("item not draggable after its glide");
    float4 home;
    if (!FramesUntil([&] { return DrawnBox(id, home) && Near(home.x(), x - 32.0f) && Near(home.y(), y - 32.0f); })) {
        return Fail("item not drawn back in its place at its size");
    }
    if (!Near(home.z() - home.x(), 64.0f)) return Fail("item not back at its size");
    std::string names;
    for (const std::string& n : log->names) names += (names.empty() ? "" : " ") + n;
    if (names != "Q2DInputFeature::Clicked CoreUI::ItemTaken Q2DInputFeature::StopDrag") {
        return Fail("item messages: " + names);
    }
    return 0;
}

int TypeIntoField(const RefPtr<CoreUI::Window>& window) {
    RefPtr<CoreUI::TextInput> input = Find<CoreUI::TextInput>(window, "name_input");
    if (!input.IsValid()) return Fail("no text input");
    // The field lies at (-300, 0) from the centre, 200 by 40; it shows "Hello !!!".
    const int x = 512 - 300, y = 384;
    PushMove(x, y);
    Frames(2);
    PushButton(true, x, y);
    Frames(2);
    PushButton(false, x, y);
    if (!FramesUntil([&] { return input->IsActive(); })) return Fail("field not activated by a click");
    TypeKey(SDLK_BACKSPACE);
    if (input->GetText() != "Hello !!") return Fail("backspace: " + std::string(input->GetText().AsCharPtr()));
    while (!input->GetText().IsEmpty()) {
        const int32_t before = input->GetText().Length();
        TypeKey(SDLK_BACKSPACE);
        if (input->GetText().Length() != before - 1) return Fail("backspace removed no character");
    }

    struct Typed {
        const char* typed;
        const char* text;  // the field's text afterwards
    };
    const Typed cases[] = {
        {"123", ""},            // nothing allowed: ignored as a whole
        {"ab1", "ab"},          // the digit is dropped, the letters taken
        {"\xD0\x96\xD1\x8E", "ab\xD0\x96"},  // Cyrillic: "Ж" taken, "ю" not in the set
        {" ", "ab\xD0\x96 "},
        {"!?", "ab\xD0\x96 "},
    };
    for (const Typed& c : cases) {
        TypeText(c.typed);
        if (input->GetText() != c.text) {
            return Fail(std::string("typed '") + c.typed + "': '" + input->GetText().AsCharPtr() + "'");
        }
    }
    // Typing stops where the text would take more than the field's width less 30 pixels.
    for (int i = 0; i < 40; i++) TypeText("W");
    const String full = input->GetText();
    const float width = input->MeasureWidth(full);
    if (width <= 0.0f || width > 170.0f) return Fail("full text " + std::to_string(width) + " pixels wide");
    if (input->MeasureWidth(full + "W") <= 170.0f) return Fail("text stopped before the field was full");
    if (full.FindStringIndex("ab\xD0\x96 W") != 0) return Fail(std::string("full text: ") + full.AsCharPtr());
    // What the field holds is what the renderer writes.
    if (!FramesUntil([&] {
            const CoreUI::UIRenderData* record = HeldRecord(input->GetTextRenderId());
            return record != nullptr && record->Extras().text == full;
        })) {
        return Fail("the typed text is not drawn");
    }
    // Enter ends the typing.
    TypeKey(SDLK_RETURN);
    if (input->IsActive()) return Fail("Enter left the field active");
    TypeKey(SDLK_BACKSPACE);
    TypeText("x");
    if (input->GetText() != full) return Fail("an inactive field took typing");
    return 0;
}

int PointerOverHotspot() {
    if (!InProcessGame::SwitchTo("demo_hall")) return Fail("no hall");
    float px = 0, py = 0;
    if (!InProcessGame::PointOn("hall_lock", px, py)) return Fail("lock not found by the hit test");
    RefPtr<Game::Entity> hit = Q2DInputManager::Instance()->HitTest(px, py);
    if (hit->GetCategory() != "HotSpot") return Fail("the hit test finds no hotspot at the lock");
    CursorManager* cursors = CursorManager::Instance();
    PushMove(int(px), int(py));
    if (!FramesUntil([&] { return cursors->GetCurrentCursorName() == "use"; })) {
        return Fail(std::string("pointer over the hotspot: ") + cursors->GetCurrentCursorName().AsCharPtr());
    }
    Frames(2);
    // The renderer draws the hand's picture of the atlas with its top-left corner, the
    // fingertip, on the mouse; SDL's own pointer is hidden.
    RefPtr<CoreUI::Element> arrow = cursors->GetCurrentCursor()->GetChildren()[0]->FindChildById("arrow");
    const CoreUI::UIRenderData* record = HeldRecord(arrow->GetRenderId());
    if (record == nullptr || record->texture != "ui/cursors") return Fail("no pointer drawn");
    if (record->cornerUV[0].x() != 0.125f || record->cornerUV[0].y() != 0.0f) return Fail("not the hand's picture");
    float4 box;
    if (!CoreUIRendererBase::Instance()->IsLinkedToCursor(arrow->GetRenderId()) || !DrawnBox(arrow->GetRenderId(), box)) {
        return Fail("pointer not linked to the mouse");
    }
    if (!Near(box.x(), px) || !Near(box.y(), py)) {
        return Fail("pointer drawn at " + std::to_string(box.x()) + "," + std::to_string(box.y()));
    }
    if (SDL_ShowCursor(SDL_QUERY) != SDL_DISABLE) return Fail("the window layer's pointer shows");
    return 0;
}

int Play(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("VANTRIS_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return Fail("game did not open");
    int32_t w = 0, h = 0;
    if (!Platform::GetWindowSystem()->GetClientSize(w, h) || w != 1024 || h != 768) {
        return Fail("window " + std::to_string(w) + " by " + std::to_string(h));
    }
    Frames(5);
    // A first start shows the player choice over everything (it takes the mouse, being drawn
    // on top); its "OK" makes player 1 and leaves the menu.
    InterfaceManager* screens = InterfaceManager::Instance();
    const auto choiceShown = [&] {
        return screens->GetCurrentType() == InterfaceManagerBase::ChoosePlayer &&
               screens->GetView(InterfaceManagerBase::ChoosePlayer)->IsShown();
    };
    if (!FramesUntil(choiceShown)) return Fail("no player choice on the first start");
    const float2 ok = screens->GetView(InterfaceManagerBase::ChoosePlayer)
                          ->GetFirstWindow()->GetCanvas()->FindChildById("ok")->GetPosition();
    PushMove(int(ok.x()), int(ok.y()));
    Frames(2);
    PushButton(true, int(ok.x()), int(ok.y()));
    Frames(2);
    PushButton(false, int(ok.x()), int(ok.y()));
    if (!FramesUntil([&] { return !choiceShown(); })) return Fail("the player choice stayed");
    PushMove(100, 700);
    Frames(2);
    int result = PressMenuButton();
    if (result == 0) {
        const Array<RefPtr<CoreUI::Window>> windows =
            CoreUI::UIManager::Instance()->LoadLayout("widgettest.xml", true);
        if (windows.Size() != 1) return Fail("test layout not loaded");
        Frames(2);
        result = CarryItem(windows[0]);
        if (result == 0) result = TypeIntoField(windows[0]);
        windows[0]->Detach();
    }
    if (result == 0) result = PointerOverHotspot();
    app.Close();
    return result;
}

/// A content folder that is the demo's, seen through links, with the test layout added
/// beside the demo's layouts.
std::string HomeWithTestLayout(const std::string& demo, const fs::path& at) {
    fs::create_directories(at / "export" / "ui");
    for (const auto& entry : fs::directory_iterator(demo)) {
        if (entry.path().filename() != "export") fs::create_directory_symlink(entry.path(), at / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(demo) / "export")) {
        if (entry.path().filename() == "ui") continue;
        fs::create_symlink(entry.path(), at / "export" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(demo) / "export" / "ui")) {
        fs::create_symlink(entry.path(), at / "export" / "ui" / entry.path().filename());
    }
    fs::copy_file(fs::path(std::getenv("VANTRIS_TEST_DATA")) / "integration" / "widgettest.xml",
                  at / "export" / "ui" / "widgettest.xml");
    return at.string();
}

TEST(WidgetInputTest, MenuButtonItemTextInputAndPointerAnswerRealEvents) {
    const std::string demo = InProcessGame::DemoHome();
    ASSERT_TRUE(fs::exists(demo + "/export/ui/mainmenu.xml")) << "no demo content in " << demo;
    ASSERT_NE(std::getenv("VANTRIS_TEST_DATA"), nullptr);
    const TestSupport::XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TestSupport::TempDir temp;
    const std::string home = HomeWithTestLayout(demo, temp.File("home"));
    const std::string display = x.Display();
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, [&] { return Play(display); });
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output.substr(run.output.size() > 8000 ? run.output.size() - 8000 : 0);
}

}  // namespace
