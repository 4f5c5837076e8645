// The block games' frames against bare loops, side by side in one run (aim: at most 1.5x):
// - the sliding puzzle: a 4 x 4 board of piece labels on the game's window, one piece
//   sliding into the gap at a time (a new click as soon as the board rests); a frame is the
//   game's frame, its window's update (the animators step) and render (the records), and
//   the collector's flush; the bare loop keeps 16 rectangles with their slides, picks the
//   same moves, steps them and builds the same records into the same collector;
// - the dial lock: three dial images on a canvas, one click a frame turning a dial; a frame
//   is the game's handling of the click and the canvas's render and flush; the bare loop
//   turns a position in an array and builds the same rotated records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "game/gametimesource.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "minigames/lock.h"
#include "minigames/puzzleblocksbase.h"

namespace {

using namespace CoreUI;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSide = 4;

// A collector that sends nothing: the benchmark measures building, not the renderer.
class QuietRenderer : public UIRenderer {
protected:
    void Send(const RefPtr<Messaging::Message>&) override {}
};

// The puzzle on a board of its own: no scene, no shuffle, the pieces at home.
class BenchPuzzle : public PuzzleBlocksBase {
public:
    void SetUp() {
        startAnim = false;
        shuffles = 0;
        SetUpWindow();
        templateImage = Label::Create();
        templateImage->SetSize(float2(384.0f, 384.0f));
        templateImage->SetPosition(float2(512.0f, 384.0f));
        templateImage->SetUV(float4(0.0f, 0.0f, 0.75f, 0.75f));
        window->SetTexture("blocks/bench.png");
        window->Show();
        BuildPieces(false);
        state = Running;
    }
    /// The check runs, but the board never counts as solved: the benchmark plays on.
    void CheckSolved() override {
        PuzzleBlocksBase::CheckSolved();
        solved = false;
    }
    /// A left press on the piece, as its window reports it.
    void Press(int piece) {
        RefPtr<UIEvent> event = UIEvent::Create();
        event->SetSender(pieces[piece].Cast<Element>());
        event->SetType(UIEvent::ButtonDown);
        event->SetButton(UIEvent::LeftButton);
        HandleMessage(event.Cast<Messaging::Message>());
    }
};

// The slot next to the gap that the frame's move takes: the directions in turn.
int NextSlot(int gap, int64_t move) {
    const int r = gap / kSide, c = gap % kSide;
    for (int k = 0; k < 4; k++) {
        const int d = int((move + k) % 4);
        const int nr = r + (d == 0 ? -1 : d == 1 ? 1 : 0), nc = c + (d == 2 ? -1 : d == 3 ? 1 : 0);
        if (nr >= 0 && nr < kSide && nc >= 0 && nc < kSide) return nr * kSide + nc;
    }
    return gap;
}

struct Ui {
    RefPtr<QuietRenderer> renderer = RefPtr<QuietRenderer>(new QuietRenderer);
    RefPtr<UIManager> manager = UIManager::Create();
    RefPtr<GameTimeSource> time = GameTimeSource::Create();
    int32_t frameId = 0;
    Ui() { manager->Open(); }
    ~Ui() { manager->Close(); }
    void Tick() { time->UpdateTime(kFrame, ++frameId); }
};

void BM_SlidingPuzzleFrame_Game(benchmark::State& state) {
    Ui ui;
    RefPtr<BenchPuzzle> game(new BenchPuzzle);
    game->SetUp();
    const RefPtr<Window>& window = game->GetWindow();
    int64_t moves = 0;
    for (auto _ : state) {
        ui.Tick();
        if (game->AllPiecesIdle()) {
            const int gap = game->SlotOf(game->GetEmptyPart());
            game->Press(game->GetBoard()[NextSlot(gap, moves++)]);
        }
        game->OnFrame();
        // The pieces as the window's canvas updates them while the game has the focus.
        for (int32_t i = 0; i < game->GetPieces().Size(); i++) game->GetPieces()[i]->Update();
        window->Render();
        ui.renderer->Flush();
    }
    state.counters["moves"] = double(moves);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SlidingPuzzleFrame_Game);

void BM_SlidingPuzzleFrame_BareLoop(benchmark::State& state) {
    Ui ui;
    struct Piece {
        float x, y, fromX, fromY, toX, toY, elapsed;
        bool moving;
        float2 uv[4];
    };
    const float cell = 384.0f / kSide, size = cell - 2.0f;
    std::vector<Piece> pieces(kSide * kSide);
    std::vector<int> board(kSide * kSide);
    std::vector<float2> slots(kSide * kSide);
    for (int n = 0; n < kSide * kSide; n++) {
        slots[n] = float2(512.0f - 192.0f + cell / 2 + float(n % kSide) * cell, 384.0f - 192.0f + cell / 2 + float(n / kSide) * cell);
        const float u0 = 0.75f * float(n % kSide) / kSide, v0 = 0.75f * float(n / kSide) / kSide, du = 0.75f / kSide;
        pieces[n] = Piece{slots[n].x(), slots[n].y(), 0, 0, 0, 0, 0, false,
                          {float2(u0, v0), float2(u0, v0 + du), float2(u0 + du, v0 + du), float2(u0 + du, v0)}};
        board[n] = n;
    }
    const int gapPiece = kSide * kSide - 1;
    const float4 white(1, 1, 1, 1);
    const String texture("blocks/bench.png");
    int64_t moves = 0;
    for (auto _ : state) {
        bool idle = true;
        for (const Piece& p : pieces) idle = idle && !p.moving;
        if (idle) {
            int gap = 0;
            while (board[gap] != gapPiece) gap++;
            const int slot = NextSlot(gap, moves++);
            Piece& p = pieces[board[slot]];
            p.fromX = slots[slot].x(), p.fromY = slots[slot].y(), p.toX = slots[gap].x(), p.toY = slots[gap].y();
            p.elapsed = 0, p.moving = true;
            pieces[gapPiece].x = slots[slot].x(), pieces[gapPiece].y = slots[slot].y();
            std::swap(board[slot], board[gap]);
            bool solved = true;
            for (int k = 0; k < kSide * kSide; k++) solved = solved && board[k] == k;
            benchmark::DoNotOptimize(solved);
        }
        for (int n = 0; n < kSide * kSide; n++) {
            Piece& p = pieces[n];
            if (p.moving) {
                p.elapsed = std::min(p.elapsed + kFrame, 0.5f);
                const float t = p.elapsed / 0.5f;
                p.x = p.fromX + (p.toX - p.fromX) * t, p.y = p.fromY + (p.toY - p.fromY) * t;
                if (p.elapsed >= 0.5f) p.moving = false;
            }
            if (n == gapPiece) continue;
            point corners[4];
            const float cx[4] = {-size / 2, -size / 2, size / 2, size / 2};
            const float cy[4] = {-size / 2, size / 2, size / 2, -size / 2};
            for (int i = 0; i < 4; i++) corners[i] = Element::PixelToClip(cx[i] + p.x, cy[i] + p.y, 0);
            ui.renderer->AddElementRecord(n + 1, p.uv, corners, 20000, white, texture, 0, 0.0f);
        }
        ui.renderer->Flush();
    }
    state.counters["moves"] = double(moves);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SlidingPuzzleFrame_BareLoop);

// The lock with three dial images on a canvas of its own.
class BenchLock : public Lock {
public:
    void SetUp() {
        window = Window::Create();
        RefPtr<Canvas> canvas = Canvas::Create();
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
        window->Attach();
        const int start[3] = {1, 2, 1};  // A and C always equal, B one ahead: never all at 0
        for (int i = 0; i < 3; i++) {
            const Guid dial = Guid::FromString(("b10cc000-0000-4000-8000-00000000003" + std::to_string(7 + i)).c_str());
            dials.Append(dial);
            dialPositions.Add(dial, start[i]);
            RefPtr<Element> image = Element::Create();
            image->texture = "blocks/dial.png";
            image->SetUV(float4(0, 0, 0.75f, 0.75f));
            image->SetPosition(float2(384.0f + 128.0f * float(i), 378.0f));
            image->SetSize(float2(96.0f, 96.0f));
            image->drawOrder = ImageDrawOrder;
            image->SetIgnoreInput(true);
            dialImages.Add(dial, image);
            canvas->AddChild(image);
            TurnDialImage(dial, start[i]);
        }
        state = Running;
    }
};

void BM_LockFrame_Game(benchmark::State& state) {
    Ui ui;
    RefPtr<BenchLock> lock(new BenchLock);
    lock->SetUp();
    RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
    int64_t frame = 0;
    for (auto _ : state) {
        click->guid = lock->GetDials()[int(frame++ % 3)];
        lock->HandleMessage(click.Cast<Messaging::Message>());
        lock->GetDialImages().ValueAtIndex(0)->GetWindow()->Render();
        ui.renderer->Flush();
    }
    if (lock->GetState() != MiniGame::Running) state.SkipWithError("the lock opened");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LockFrame_Game);

void BM_LockFrame_BareLoop(benchmark::State& state) {
    Ui ui;
    int positions[3] = {1, 2, 1};
    const float2 uv[4] = {float2(0, 0), float2(0, 0.75f), float2(0.75f, 0.75f), float2(0.75f, 0)};
    const float4 white(1, 1, 1, 1);
    const String texture("blocks/dial.png");
    int64_t frame = 0;
    for (auto _ : state) {
        const int k = int(frame++ % 3);
        const int next = positions[k] + 1;
        positions[k] = next == 4 ? 0 : next;
        bool open = true;
        for (int p : positions) open = open && p == 0;
        benchmark::DoNotOptimize(open);
        for (int i = 0; i < 3; i++) {
            const float angle = float(positions[i]) * 90.0f * 3.14159265f / 180.0f;
            const float c = std::cos(angle), s = std::sin(angle);
            const float cx[4] = {-48, -48, 48, 48}, cy[4] = {-48, 48, 48, -48};
            point corners[4];
            for (int j = 0; j < 4; j++) {
                corners[j] = Element::PixelToClip(cx[j] * c - cy[j] * s + 384.0f + 128.0f * float(i), cx[j] * s + cy[j] * c + 378.0f, 0);
            }
            ui.renderer->AddElementRecord(i + 1, uv, corners, Lock::ImageDrawOrder, white, texture, 0, 0.0f);
        }
        ui.renderer->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LockFrame_BareLoop);

}  // namespace
