// The message windows and the inventory bar, each against its bare core:
// - a message window showing and closing a 300-character text (text element, measuring the
//   text to grow the background, pattern tiles, the window's show and hide) against laying
//   out the same text alone with the same font;
// - one frame of the inventory bar with 40 items, scrolled a row and hovered (a new move for
//   every item, the tooltip's hit test and text) against a bare loop over the same 40 slots
//   that computes each item's new place and tests the mouse against it.
// On the built demo content (the build folder's "home", or VANTRIS_HOME): its "windows.xml"
// NPC window, its "playscreen.xml" inventory window and its bitmap font.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/render/uirenderer.h"
#include "coreui/textwindow.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "foundation/console/console.h"
#include "game/gametimesource.h"
#include "io/ioserver.h"
#include "managers/fontmanager.h"
#include "coreui/elements/item.h"
#include "screens/views/quarvelworldinventoryview.h"
#include "script/partners.h"

namespace {

const char* const Font = "demo_sans_16";

String Text300() {
    std::string text;
    const char* words[] = {"the", "door", "has", "been", "locked", "since", "the", "storm;", "look", "for", "a", "key"};
    for (int i = 0; text.size() < 300; i++) text += std::string(words[i % 12]) + " ";
    text.resize(300);
    return text.c_str();
}

struct World {
    World() {
        if (!std::getenv("VANTRIS_HOME")) {
            const auto home = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "home";
            setenv("VANTRIS_HOME", home.c_str(), 1);
        }
        console = IO::Console::Create();
        console->Open();
        io = IO::IoServer::Create();
        time = GameTimeSource::Create();
        renderer = CoreUI::UIRenderer::Create();
        ui = CoreUI::UIManager::Create();
        ui->Open();
        fonts = FontManager::Create();
        fonts->LoadFont(Font);
        Script::Partners::RegisterService("FontManager", fonts.Get());
    }
    ~World() {
        Script::Partners::UnregisterService("FontManager");
        fonts = nullptr;
        ui->Close();
        ui = nullptr;
        renderer = nullptr;
        time = nullptr;
        io = nullptr;
        console = nullptr;
    }
    RefPtr<IO::Console> console;
    RefPtr<IO::IoServer> io;
    RefPtr<GameTimeSource> time;
    RefPtr<CoreUI::UIRenderer> renderer;
    RefPtr<CoreUI::UIManager> ui;
    RefPtr<FontManager> fonts;
};

void BM_MessageWindow_ShowAndClose(benchmark::State& state) {
    World world;
    Array<RefPtr<CoreUI::Window>> windows = world.ui->LoadLayout("windows.xml", true);
    RefPtr<CoreUI::TextWindow> message;
    for (int32_t i = 0; i < windows.Size(); i++) {
        if (windows[i]->GetTitle() != "NPC") continue;
        message = CoreUI::TextWindow::Create();
        message->SetWindow(windows[i]);
    }
    if (!message.IsValid()) {
        state.SkipWithError("no NPC window in windows.xml");
        return;
    }
    const String text = Text300();
    for (auto _ : state) {
        message->ShowMessage(text, 0.0f);
        message->HideTextNow();
    }
    message->ReleaseWindow();
}
BENCHMARK(BM_MessageWindow_ShowAndClose);

void BM_MessageWindow_TextLayoutAlone(benchmark::State& state) {
    World world;
    const String text = Text300();
    const String font = Font;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.fonts->MeasureText(532.0f, 104.0f, 380.0f, 100.0f, 10, text, font));
    }
}
BENCHMARK(BM_MessageWindow_TextLayoutAlone);

constexpr int ItemCount = 40;

/// The mouse over the bar's element of the frame's item.
float2 HoverPoint(const RefPtr<CoreUI::Element>& element) { return element->GetPosition(); }

void BM_Inventory40_ScrollAndHoverFrame(benchmark::State& state) {
    World world;
    Array<RefPtr<CoreUI::Window>> windows = world.ui->LoadLayout("playscreen.xml", true);
    RefPtr<QuarvelWorldInventoryView> view = QuarvelWorldInventoryView::Create();
    for (int32_t i = 0; i < windows.Size(); i++) {
        if (windows[i]->GetTitle() == "inventory") view->AddWindow(windows[i]);
    }
    if (view->GetWindows().IsEmpty()) {
        state.SkipWithError("no inventory window in playscreen.xml");
        return;
    }
    view->OnActivate();
    view->Show();
    for (int i = 0; i < ItemCount; i++) {
        RefPtr<CoreUI::Item> item = CoreUI::Item::Create();
        item->SetId(("item" + std::to_string(i)).c_str());
        char text[64];
        std::snprintf(text, sizeof(text), "1a000000-0000-4000-8000-%012d", i + 1);
        item->guid = Guid::FromString(text);
        item->SetSize(float2(50.0f, 50.0f));
        item->SetPosition(float2(100.0f, 100.0f));
        view->AddItem(item.Cast<CoreUI::Element>(), "an item", false);
    }
    // Every item flies in and lands before the frames are measured.
    double now = 0.0;
    int32_t frame = 0;
    for (int i = 0; i < 40; i++) {
        now += 0.25;
        world.time->UpdateTime(now, ++frame);
        world.ui->Update();
        view->OnFrame();
    }
    const Array<QuarvelWorldInventoryView::InventorySlot>& slots = view->GetSlots();
    int32_t n = 0;
    for (auto _ : state) {
        // A row down on even frames, back up on odd ones; the mouse over the next item.
        if ((n & 1) == 0) {
            view->ScrollDown(true);
        } else {
            view->ScrollUp();
        }
        CoreUI::UIManager::MouseState mouse{};
        mouse.pixels = HoverPoint(slots[n % slots.Size()].element);
        world.ui->ProcessInput(mouse);
        view->OnFrame();
        n++;
    }
    view->OnDeactivate();
}
BENCHMARK(BM_Inventory40_ScrollAndHoverFrame);

void BM_Inventory40_BareSlotLoop(benchmark::State& state) {
    struct Slot {
        float x, y, w, h;
        std::string name;
    };
    std::vector<Slot> slots;
    for (int i = 0; i < ItemCount; i++) {
        slots.push_back({i % 2 == 0 ? 910.0f : 980.0f, 250.0f + float(i / 2) * 89.0f, 50.0f, 50.0f, "an item"});
    }
    int32_t n = 0;
    for (auto _ : state) {
        const float step = (n & 1) == 0 ? -90.0f : 90.0f;
        const Slot& over = slots[size_t(n % ItemCount)];
        const float mx = over.x, my = over.y;
        const std::string* hovered = nullptr;
        for (Slot& slot : slots) {
            slot.y += step;
            const bool hit = mx >= slot.x - slot.w / 2 && mx < slot.x + slot.w / 2 && my >= slot.y - step - slot.h / 2 &&
                             my < slot.y - step + slot.h / 2;
            if (hit) hovered = &slot.name;
        }
        benchmark::DoNotOptimize(hovered);
        benchmark::ClobberMemory();
        n++;
    }
}
BENCHMARK(BM_Inventory40_BareSlotLoop);

}  // namespace
