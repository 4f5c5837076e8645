// The widget library against bare references, side by side in one run:
// - one frame of a screen of 500 elements in 20 windows, every element moved: routing the
//   mouse to the element under it and building the render records, against a bare loop
//   over the same rectangles that hit-tests them and builds the same records into the
//   same collector, each frame ending with the collector's flush (aim: at most 1.5x);
// - loading a large layout (20 windows of 500 elements) into windows, against parsing the
//   same file with TinyXML alone and reading the same attributes (aim: at most 1.5x). The
//   loader used to print a progress line per element it created, one unbuffered write
//   each, which made the ratio about 2x; it no longer does;
// - a quiet frame (mouse over an element, nothing changed): its "allocations" counter
//   counts malloc calls of the manager's update and render; it must stay 0. The collector's
//   flush, which sends the full record list every frame, is counted apart
//   ("flushAllocations").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/element.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "foundation/console/console.h"
#include "io/ioserver.h"

#include "tests/support/malloccounter.h"
#include "tests/support/tempdir.h"

namespace {

using namespace CoreUI;

constexpr int kWindows = 20;
constexpr int kPerWindow = 25;

// A collector that sends nothing: the benchmark measures building, not the renderer.
class QuietRenderer : public UIRenderer {
protected:
    void Send(const RefPtr<Messaging::Message>&) override {}
};

// The rectangle of element i of window w (pixels), laid out in a grid per window.
void ElementRect(int w, int i, float& x, float& y, float& width, float& height) {
    x = 40.0f + float((w * 5 + i) % 24) * 40.0f;
    y = 40.0f + float((w * 7 + i / 5) % 18) * 38.0f;
    width = 36.0f;
    height = 30.0f;
}

// The screen: manager, collector and 20 attached windows of 25 elements each.
struct Screen {
    RefPtr<QuietRenderer> renderer = RefPtr<QuietRenderer>(new QuietRenderer);
    RefPtr<UIManager> manager = UIManager::Create();
    std::vector<RefPtr<Element>> elements;

    Screen() {
        manager->Open();
        for (int w = 0; w < kWindows; w++) {
            RefPtr<Window> window = Window::Create();
            window->SetTexture("atlas.png");
            RefPtr<Canvas> canvas = Canvas::Create();
            canvas->SetWindow(window);
            window->SetCanvas(canvas);
            canvas->Register();
            for (int i = 0; i < kPerWindow; i++) {
                float x, y, width, height;
                ElementRect(w, i, x, y, width, height);
                RefPtr<Element> e = Element::Create();
                e->SetPosition(float2(x, y));
                e->SetSize(float2(width, height));
                e->SetColor(float4(1, 1, 1, 1));
                canvas->AddChild(e);
                elements.push_back(e);
            }
            window->Attach();
        }
    }
    ~Screen() { manager->Close(); }
};

// Mouse positions that walk over the screen, a new one each frame.
float2 MouseAt(int64_t frame) {
    return float2(float((frame * 37) % 1024), float((frame * 53) % 768));
}

void BM_ScreenFrame_CoreUI(benchmark::State& state) {
    Screen screen;
    int64_t frame = 0;
    int hits = 0;
    for (auto _ : state) {
        const float shift = float(frame & 1);
        for (size_t k = 0; k < screen.elements.size(); k++) {
            Element* e = screen.elements[k].Get();
            float x, y, width, height;
            ElementRect(int(k) / kPerWindow, int(k) % kPerWindow, x, y, width, height);
            e->SetPosition(float2(x + shift, y));
        }
        UIManager::MouseState mouse;
        mouse.pixels = MouseAt(frame++);
        screen.manager->ProcessInput(mouse);
        hits += screen.manager->GetHoveredElement().IsValid() ? 1 : 0;
        screen.manager->Render();
        screen.renderer->Flush();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kWindows * kPerWindow);
}
BENCHMARK(BM_ScreenFrame_CoreUI);

void BM_ScreenFrame_BareLoop(benchmark::State& state) {
    RefPtr<QuietRenderer> renderer(new QuietRenderer);
    struct Rect {
        float x, y, w, h;
        int32_t id, order;
    };
    std::vector<Rect> rects;
    for (int w = 0; w < kWindows; w++) {
        for (int i = 0; i < kPerWindow; i++) {
            Rect r;
            ElementRect(w, i, r.x, r.y, r.w, r.h);
            r.id = int32_t(rects.size());
            r.order = 1000000 + 100 * (w + 1) + i + 2;
            rects.push_back(r);
        }
    }
    const float2 uv[4] = {float2(0, 0), float2(0, 1), float2(1, 1), float2(1, 0)};
    const float4 white(1, 1, 1, 1);
    const String texture("atlas.png");
    int64_t frame = 0;
    int hits = 0;
    for (auto _ : state) {
        const float shift = float(frame & 1);
        for (size_t k = 0; k < rects.size(); k++) {
            float x, y, width, height;
            ElementRect(int(k) / kPerWindow, int(k) % kPerWindow, x, y, width, height);
            rects[k].x = x + shift;
        }
        // The top window first, its last element first.
        const float2 m = MouseAt(frame++);
        for (int k = int(rects.size()) - 1; k >= 0; k--) {
            const Rect& r = rects[k];
            if (r.x - r.w / 2 <= m.x() && m.x() <= r.x + r.w / 2 && r.y - r.h / 2 <= m.y() && m.y() <= r.y + r.h / 2) {
                hits++;
                break;
            }
        }
        for (const Rect& r : rects) {
            const float c = std::cos(0.0f), s = std::sin(0.0f);
            const float cx[4] = {-r.w / 2, -r.w / 2, r.w / 2, r.w / 2};
            const float cy[4] = {-r.h / 2, r.h / 2, r.h / 2, -r.h / 2};
            point corners[4];
            for (int i = 0; i < 4; i++) {
                const float px = cx[i] * c - cy[i] * s + r.x;
                const float py = cx[i] * s + cy[i] * c + r.y;
                corners[i] = Element::PixelToClip(px, py, 0);
            }
            renderer->AddElementRecord(r.id, uv, corners, r.order, white, texture, 0, 0.0f);
        }
        renderer->Flush();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kWindows * kPerWindow);
}
BENCHMARK(BM_ScreenFrame_BareLoop);

void BM_QuietFrameAllocations(benchmark::State& state) {
    Screen screen;
    UIManager::MouseState mouse;
    float x, y, w, h;
    ElementRect(kWindows - 1, 3, x, y, w, h);
    mouse.pixels = float2(x, y);  // over an element of the top window
    for (int i = 0; i < 3; i++) {  // warm up: every record sent once
        screen.manager->ProcessInput(mouse);
        screen.manager->Update();
        screen.manager->Render();
        screen.renderer->Flush();
    }
    int64_t counted = 0;
    int64_t flushCounted = 0;
    for (auto _ : state) {
        allocations = 0;
        countAllocations = true;
        screen.manager->ProcessInput(mouse);
        screen.manager->Update();
        screen.manager->Render();
        countAllocations = false;
        counted += allocations;
        allocations = 0;
        countAllocations = true;
        screen.renderer->Flush();
        countAllocations = false;
        flushCounted += allocations;
    }
    state.counters["allocations"] = double(counted);
    state.counters["flushAllocations"] = double(flushCounted);
    if (counted != 0) state.SkipWithError("a quiet interface frame allocated");
}
BENCHMARK(BM_QuietFrameAllocations);

// A layout of 20 windows of 500 elements with the common attributes, written once.
class LayoutFile {
public:
    LayoutFile() {
        home_ = TestSupport::RunTempFolder();
        std::filesystem::create_directories(home_ / "export/ui");
        path_ = (home_ / "export/ui/large.xml").string();
        std::ofstream out(path_, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<Layout>\n";
        for (int w = 0; w < kWindows; w++) {
            out << " <Window xAlign=\"CenterX\" yAlign=\"CenterY\" title=\"w" << w << "\" texture=\"atlas" << w
                << ".png\" fadeIn=\"0.25\">\n  <Canvas id=\"canvas\" position=\"0,0\">\n";
            for (int i = 0; i < 500; i++) {
                out << "   <Element id=\"e" << i << "\" position=\"" << (i % 40) * 20 - 400 << "," << (i / 40) * 20 - 120
                    << "\" size=\"18,18\" visible=\"yes\" defaultColor=\"255,255,255,255\" "
                       "defaultUV=\"0,0,0.25,0.25\"/>\n";
            }
            out << "  </Canvas>\n </Window>\n";
        }
        out << "</Layout>\n";
    }
    ~LayoutFile() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    const std::filesystem::path& Home() const { return home_; }
    const std::string& Path() const { return path_; }

private:
    std::filesystem::path home_;
    std::string path_;
};

LayoutFile& Layout() {
    static LayoutFile file;
    return file;
}

void BM_LoadLayout_CoreUI(benchmark::State& state) {
    setenv("VANTRIS_HOME", Layout().Home().c_str(), 1);
    RefPtr<IO::IoServer> io = IO::IoServer::HasInstance() ? IO::IoServer::Instance() : IO::IoServer::Create();
    // Whatever the loader prints (warnings of a bad layout) stays off the terminal.
    std::fflush(stdout);
    const int saved = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    Screen screen;
    int64_t count = 0;
    for (auto _ : state) {
        Array<RefPtr<Window>> windows = screen.manager->LoadLayout("large.xml", false);
        count += windows.Size();
        for (int32_t i = 0; i < windows.Size(); i++) windows[i]->GetCanvas()->Unregister();
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(devNull);
    benchmark::DoNotOptimize(count);
    unsetenv("VANTRIS_HOME");
}
BENCHMARK(BM_LoadLayout_CoreUI)->Unit(benchmark::kMillisecond);

void BM_LoadLayout_TinyXml(benchmark::State& state) {
    const std::string path = Layout().Path();
    double sum = 0;
    for (auto _ : state) {
        TiXmlDocument doc;
        doc.LoadFile(path.c_str());
        for (TiXmlElement* w = doc.RootElement()->FirstChildElement(); w; w = w->NextSiblingElement()) {
            sum += std::strlen(w->Attribute("xAlign")) + std::strlen(w->Attribute("title"));
            TiXmlElement* canvas = w->FirstChildElement();
            for (TiXmlElement* e = canvas->FirstChildElement(); e; e = e->NextSiblingElement()) {
                float a = 0, b = 0, c = 0, d = 0;
                std::sscanf(e->Attribute("position"), "%f,%f", &a, &b);
                std::sscanf(e->Attribute("size"), "%f,%f", &c, &d);
                sum += a + b + c + d + std::strlen(e->Attribute("id")) + std::strlen(e->Attribute("visible"));
                std::sscanf(e->Attribute("defaultColor"), "%f,%f,%f,%f", &a, &b, &c, &d);
                sum += a + d;
                std::sscanf(e->Attribute("defaultUV"), "%f,%f,%f,%f", &a, &b, &c, &d);
                sum += c;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LoadLayout_TinyXml)->Unit(benchmark::kMillisecond);

}  // namespace
