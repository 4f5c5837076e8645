// The message windows and the inventory bar, each against its bare core:
// - a message window showing and closing a 300-character text (text element, measuring the
//   text to grow the background, pattern tiles, the window's show and hide) against laying
//   out the same text alone with the same font;
// - one frame of the inventory bar with 40 items, scrolled a row and hovered (every item's new
//   place, the pictures in view moved there, the rows in view shown, the mouse routed by the
//   UI manager, the tooltip's hit test and text) against a bare loop over the same 40 slots
//   that writes each item's move and place, shows the rows in view, tests the mouse against
//   the shown slots and fills the tooltip.
// On the built demo content (the build folder's "home", or VANTRIS_HOME): its "windows.xml"
// NPC window, its "playscreen.xml" inventory window and its bitmap font.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/elements/particleelement.h"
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

/// The bar of 40 landed items on the demo's "inventory" window, as the game leaves it once
/// every item has flown in (the landings scroll the bar down by force as the rows fill).
struct InventoryBar {
    explicit InventoryBar(World& world) {
        windows = world.ui->LoadLayout("playscreen.xml", true);
        view = QuarvelWorldInventoryView::Create();
        for (int32_t i = 0; i < windows.Size(); i++) {
            if (windows[i]->GetTitle() == "inventory") view->AddWindow(windows[i]);
        }
        if (view->GetWindows().IsEmpty()) return;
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
            view->AddItem(item.Cast<CoreUI::Element>(), ("item number " + std::to_string(i)).c_str(), false);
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
        // In the game each landing's sparkle ends within a second and the canvas drops it;
        // without a particle renderer here none ends, so they go as they would by then.
        RefPtr<CoreUI::Canvas> canvas = view->GetWindows()[0]->GetCanvas();
        for (int32_t i = canvas->GetChildren().Size() - 1; i >= 0; i--) {
            const RefPtr<CoreUI::Element> child = canvas->GetChildren()[i];
            if (child->IsA(CoreUI::ParticleElement::RTTI)) canvas->RemoveChild(child);
        }
    }
    ~InventoryBar() {
        if (!view->GetWindows().IsEmpty()) view->OnDeactivate();
    }
    bool IsValid() const { return !view->GetWindows().IsEmpty(); }

    Array<RefPtr<CoreUI::Window>> windows;
    RefPtr<QuarvelWorldInventoryView> view;
};

void BM_Inventory40_ScrollAndHoverFrame(benchmark::State& state) {
    World world;
    InventoryBar bar(world);
    if (!bar.IsValid()) {
        state.SkipWithError("no inventory window in playscreen.xml");
        return;
    }
    QuarvelWorldInventoryView* view = bar.view.Get();
    const int32_t count = view->GetSlots().Size();
    int32_t n = 0;
    for (auto _ : state) {
        // A row down on even frames, back up on odd ones; the mouse over the next item.
        if ((n & 1) == 0) {
            view->ScrollDown(true);
        } else {
            view->ScrollUp();
        }
        CoreUI::UIManager::MouseState mouse{};
        mouse.pixels = view->GetSlotPlace(n % count);
        world.ui->ProcessInput(mouse);
        view->OnFrame();
        n++;
    }
}
BENCHMARK(BM_Inventory40_ScrollAndHoverFrame);

/// The same frame as a bare loop over the same 40 slots (positions, sizes and names taken
/// from the engine's bar after the same landings): every slot gets its move (start, end,
/// time, fade-in for the row coming into view), its new place and return place; the four
/// rows in view are shown; the mouse is tested against the shown slots, topmost first, and
/// the hovered item's name and place go to the tooltip.
void BM_Inventory40_BareSlotLoop(benchmark::State& state) {
    struct Slot {
        float x, y, w, h;
        float fromX, fromY, toX, toY, returnX, returnY, elapsed, duration, alpha;
        bool fading, visible;
        std::string name;
    };
    std::vector<Slot> slots;
    int32_t rows = 0;
    {
        World world;
        InventoryBar bar(world);
        if (!bar.IsValid()) {
            state.SkipWithError("no inventory window in playscreen.xml");
            return;
        }
        for (const auto& slot : bar.view->GetSlots()) {
            const float2 p = slot.element->GetPosition();
            const float2 s = slot.element->GetSize();
            Slot bare{};
            bare.x = p.x();
            bare.y = p.y();
            bare.w = s.x();
            bare.h = s.y();
            bare.name = "Item number " + std::to_string(slots.size());
            slots.push_back(bare);
        }
        rows = bar.view->GetScrollRows();
    }
    const int32_t count = int32_t(slots.size());
    std::string tooltipText;
    float tooltipX = 0.0f, tooltipY = 0.0f;
    bool tooltipShown = false;
    int32_t n = 0;
    for (auto _ : state) {
        const int32_t delta = (n & 1) == 0 ? -1 : 1;
        rows -= delta;
        const int32_t first = 2 * rows;
        for (int32_t i = 0; i < count; i++) {
            Slot& slot = slots[size_t(i)];
            slot.fromX = slot.x;
            slot.fromY = slot.y;
            slot.toX = slot.x;
            slot.toY = slot.y + 90.0f * float(delta);
            slot.elapsed = 0.0f;
            slot.duration = 0.6f;
            slot.fading = (delta == -1 && (i == first + 6 || i == first + 7)) || (delta == 1 && (i == first || i == first + 1));
            if (slot.fading) slot.alpha = 0.0f;
            slot.returnX = slot.toX;
            slot.returnY = slot.toY;
            slot.x = slot.toX;
            slot.y = slot.toY;
            slot.visible = i >= first && i <= first + 7;
        }
        const Slot& over = slots[size_t(n % count)];
        const float mx = over.x, my = over.y;
        const Slot* hovered = nullptr;
        for (int32_t i = count - 1; i >= 0; i--) {
            const Slot& slot = slots[size_t(i)];
            if (slot.visible && mx >= slot.x - slot.w / 2 && mx <= slot.x + slot.w / 2 && my >= slot.y - slot.h / 2 &&
                my <= slot.y + slot.h / 2) {
                hovered = &slot;
                break;
            }
        }
        tooltipShown = hovered != nullptr;
        if (hovered) {
            tooltipX = mx - 100.0f - 20.0f;
            tooltipY = my - 18.0f + 40.0f;
            tooltipText = hovered->name;
        }
        benchmark::DoNotOptimize(tooltipShown);
        benchmark::DoNotOptimize(tooltipX);
        benchmark::DoNotOptimize(tooltipY);
        benchmark::DoNotOptimize(tooltipText.data());
        benchmark::ClobberMemory();
        n++;
    }
}
BENCHMARK(BM_Inventory40_BareSlotLoop);

}  // namespace
