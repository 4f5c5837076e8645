// The 2D scene against bare loops doing the same work:
// - the input manager's per-frame hit test over 2,000 enabled scene entities, 500 of them
//   with click masks, against a bare loop over the same rectangles, depths and mask bytes
//   (aim: at most 1.5x), also with one entity moving or fading every frame;
// - one scene frame (update and render passes) of 2,000 scene entities whose graphics
//   properties run rotations, against a bare loop doing the same matrix work per entity
//   (aim: at most 1.5x);
// - loading 500 models through the IO thread against reading the same files with plain
//   read() and the same parsing (aim: at most 1.3x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <png.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "db/sqlite3factory.h"
#include "foundation/console/console.h"
#include "game/categorymanager.h"
#include "game/entity.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "game/gametimesource.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "io/assignregistry.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "scene2d/maskmanager.h"
#include "scene2d/q2dgraphicsproperty.h"
#include "scene2d/q2dinputmanager.h"
#include "scene2d/q2dmodel.h"
#include "scene2d/q2dmodelloader.h"
#include "scene2d/q2dserver.h"
#include "tests/support/tempdir.h"
#include "tools/qmdl/qmdlwriter.h"

namespace {

constexpr int NumEntities = 2000;
constexpr int NumMasked = 500;
constexpr int NumModels = 500;

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        fprintf(stderr, "bench content: %s\n", message ? message : "?");
        sqlite3_free(message);
        abort();
    }
}

matrix44 At(float x, float y, float z) {
    matrix44 m;
    m.set_position(float4(x, y, z, 1));
    return m;
}

// Servers, a world with one category holding every scene column, models and a texture.
class SceneWorld {
public:
    SceneWorld() {
        root_ = TestSupport::RunTempFolder();
        std::filesystem::create_directories(root_ / "qmdl");
        std::filesystem::create_directories(root_ / "tex");
        console_ = IO::Console::Create();
        ioServer_ = IO::IoServer::Create();
        const String base = ("file:///" + root_.string()).c_str();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("qmdl", base + "/qmdl"));
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("tex", base + "/tex"));
        factory_ = Db::Sqlite3Factory::Create();
        MakeDatabases();
        dbServer_ = Db::DbServer::Create();
        dbServer_->OpenStaticDatabase((root_ / "static.db4").c_str());
        dbServer_->OpenGameDatabase((root_ / "world.db4").c_str());
        gameServer_ = Game::GameServer::Create();
        categories_ = CategoryManager::Create();
        categories_->OnActivate();
        categories_->LoadLevelInstances("L");
        entities_ = EntityManager::Create();
        entities_->OnActivate();
        time_ = GameTimeSource::Create();
        scene_ = Q2D::Q2DServer::Create();
        scene_->Open();
        scene_->CreateStage("worldstage");
        WriteTexture();
        std::ofstream(root_ / "qmdl/pic.qmdl", std::ios::binary) << Qmdl::Writer().Quad("pic", 64, 64, "sheet").Bytes();
        std::ofstream(root_ / "qmdl/mask.qmdl", std::ios::binary)
            << Qmdl::Writer().Quad("mask", 64, 64, "sheet", 0, 0, 0.5f, 0.5f).Bytes();
    }
    ~SceneWorld() {
        for (RefPtr<Game::Entity>& e : made_) entities_->RemoveEntity(e);
        made_.clear();
        entities_->OnDeactivate();
        categories_->OnDeactivate();
        scene_->Close();
        scene_ = nullptr;
        time_ = nullptr;
        entities_ = nullptr;
        categories_ = nullptr;
        gameServer_ = nullptr;
        dbServer_->CloseDatabases();
        dbServer_ = nullptr;
        factory_ = nullptr;
        ioServer_ = nullptr;
        console_ = nullptr;
        std::filesystem::remove_all(root_);
    }

    RefPtr<Game::Entity> Make(const Array<Attr::Attribute>& attrs, const RefPtr<Game::Property>& property) {
        const CategoryManager::InstanceRow row = categories_->CreateInstanceFromAttrs("Thing", attrs);
        RefPtr<Game::Entity> entity = Game::Entity::Create();
        entity->SetCategory("Thing");
        entity->SetValueTable(row.GetValueTable());
        entity->SetRow(row.GetRow());
        categories_->BindEntity(row, entity.Get());
        if (property.IsValid()) entity->AttachProperty(property);
        entities_->AttachEntity(entity);
        made_.push_back(entity);
        return entity;
    }
    const std::filesystem::path& Root() const { return root_; }
    GameTimeSource* Time() { return time_.Get(); }
    Q2D::Q2DServer* Scene() { return scene_.Get(); }

private:
    void MakeDatabases() {
        sqlite3* db = nullptr;
        sqlite3_open((root_ / "static.db4").c_str(), &db);
        Exec(db, "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
                 " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);"
                 "INSERT INTO _Categories VALUES ('Thing', 0, 0, '', '_Instance_Thing');");
        sqlite3_close(db);
        sqlite3_open((root_ / "world.db4").c_str(), &db);
        Exec(db, "CREATE TABLE _Instance_Thing (Guid BLOB PRIMARY KEY, _Level TEXT, Name TEXT, Transform BLOB,"
                 " Q2DEnabled INTEGER, Q2DVisible INTEGER, Q2DInputSize BLOB, Q2DInputClickMask TEXT,"
                 " Q2DGraphics TEXT, BaseOpacity INTEGER);");
        sqlite3_close(db);
    }
    // A 128 by 128 texture whose alpha is a checkerboard of 4-pixel squares.
    void WriteTexture() {
        std::vector<uint8_t> pixels(128 * 128 * 4, 0x80);
        for (int y = 0; y < 128; y++) {
            for (int x = 0; x < 128; x++) pixels[(y * 128 + x) * 4 + 3] = ((x / 4 + y / 4) % 2) ? 0xFF : 0;
        }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = 128;
        image.height = 128;
        image.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&image, (root_ / "tex/sheet.png").c_str(), 0, pixels.data(), 0, nullptr);
    }

    std::filesystem::path root_;
    RefPtr<IO::Console> console_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Db::DbFactory> factory_;
    RefPtr<Db::DbServer> dbServer_;
    RefPtr<Game::GameServer> gameServer_;
    RefPtr<CategoryManager> categories_;
    RefPtr<EntityManager> entities_;
    RefPtr<GameTimeSource> time_;
    RefPtr<Q2D::Q2DServer> scene_;
    std::vector<RefPtr<Game::Entity>> made_;
};

// ---- hit test ----

struct BareEntity {
    float x, y, z, w, h;
    const uint8_t* mask;  // null: no mask
    int32_t maskWidth, maskSize;
};

// Rectangles spread over the screen, overlapping; every fourth one masked.
void Layout(int i, float& x, float& y, float& z) {
    x = float((i * 37) % 960);
    y = float((i * 53) % 704);
    z = float(i % 50);
}

// The engine's hit test over the scene. The input manager keeps a packed copy of the
// table's candidates: a still scene keeps it, an entity that moves every frame makes it
// refresh the rectangles, one that fades (a cell the hit test does not read) leaves it.
enum class SceneChange { None, OneMoves, OneFades };

void HitTestEngine(benchmark::State& state, SceneChange change) {
    SceneWorld world;
    RefPtr<MaskManager> masks = MaskManager::Create();
    masks->OnActivate();
    masks->LoadEntityMask("mask");
    RefPtr<Q2DInputManager> input = Q2DInputManager::Create();
    input->OnActivate();
    RefPtr<Game::Entity> last;
    for (int i = 0; i < NumEntities; i++) {
        float x, y, z;
        Layout(i, x, y, z);
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Level_, "L"));
        attrs.Append(Attr::Attribute(Attr::Transform, At(x, y, z)));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, true));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        attrs.Append(Attr::Attribute(Attr::Q2DInputSize, float4(64, 64, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DInputClickMask, i % (NumEntities / NumMasked) == 0 ? "mask" : ""));
        attrs.Append(Attr::Attribute(Attr::BaseOpacity, 255));
        last = world.Make(attrs, RefPtr<Game::Property>());
    }
    int frame = 0;
    for (auto _ : state) {
        const float px = float((frame * 97) % 1024), py = float((frame * 61) % 768);
        if (change == SceneChange::OneMoves) last->SetMatrix44(Attr::Transform, At(float(frame % 960), 100, 1));
        if (change == SceneChange::OneFades) last->SetInt(Attr::BaseOpacity, frame % 256);
        benchmark::DoNotOptimize(input->HitTest(px, py));
        frame++;
    }
    input->OnDeactivate();
    masks->OnDeactivate();
}

void BM_HitTest_Engine(benchmark::State& state) { HitTestEngine(state, SceneChange::None); }
BENCHMARK(BM_HitTest_Engine)->Unit(benchmark::kMicrosecond);

void BM_HitTest_EngineOneMoves(benchmark::State& state) { HitTestEngine(state, SceneChange::OneMoves); }
BENCHMARK(BM_HitTest_EngineOneMoves)->Unit(benchmark::kMicrosecond);

void BM_HitTest_EngineOneFades(benchmark::State& state) { HitTestEngine(state, SceneChange::OneFades); }
BENCHMARK(BM_HitTest_EngineOneFades)->Unit(benchmark::kMicrosecond);

void BM_HitTest_Bare(benchmark::State& state) {
    // The same 64 by 64 cut of the checkerboard as the engine's mask.
    std::vector<uint8_t> mask(64 * 64);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 64; x++) mask[y * 64 + x] = ((x / 4 + y / 4) % 2) ? 0xFF : 0;
    }
    std::vector<BareEntity> entities(NumEntities);
    for (int i = 0; i < NumEntities; i++) {
        BareEntity& e = entities[i];
        Layout(i, e.x, e.y, e.z);
        e.w = e.h = 64;
        e.mask = i % (NumEntities / NumMasked) == 0 ? mask.data() : nullptr;
        e.maskWidth = 64;
        e.maskSize = 64 * 64;
    }
    int frame = 0;
    for (auto _ : state) {
        const float px = float((frame * 97) % 1024), py = float((frame * 61) % 768);
        float best = -1000000.0f;
        const BareEntity* hit = nullptr;
        for (const BareEntity& e : entities) {
            if (e.z < best || !(e.x <= px && px < e.x + e.w && e.y <= py && py < e.y + e.h)) continue;
            if (e.mask != nullptr) {
                int64_t at = int64_t(float(e.maskWidth) * float(int(py - e.y)) + float(int(px - e.x)));
                if (at >= e.maskSize) at = e.maskSize - 1;
                if (e.mask[at] == 0) continue;
            }
            hit = &e;
            best = e.z;
        }
        benchmark::DoNotOptimize(hit);
        frame++;
    }
}
BENCHMARK(BM_HitTest_Bare)->Unit(benchmark::kMicrosecond);

// ---- animated frame ----

void BM_AnimatedFrame_Engine(benchmark::State& state) {
    SceneWorld world;
    std::vector<RefPtr<Game::Entity>> all;
    for (int i = 0; i < NumEntities; i++) {
        float x, y, z;
        Layout(i, x, y, z);
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Level_, "L"));
        attrs.Append(Attr::Attribute(Attr::Transform, At(x, y, z)));
        attrs.Append(Attr::Attribute(Attr::Q2DGraphics, "pic"));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, true));
        all.push_back(world.Make(attrs, Q2DGraphicsFeature::Q2DGraphicsProperty::Create()));
    }
    auto startRotations = [&] {
        for (RefPtr<Game::Entity>& e : all) {
            RefPtr<Q2DGraphicsFeature::Rotate> rotate = Q2DGraphicsFeature::Rotate::Create();
            rotate->time = 1.0e6f;
            rotate->angle = 360.0f;
            rotate->relative = true;
            rotate->animationId.Generate();
            e->GetDispatcher()->HandleMessage(rotate.Cast<Messaging::Message>());
        }
    };
    startRotations();
    int frame = 0;
    for (auto _ : state) {
        world.Time()->UpdateTime(0.02, ++frame);
        for (RefPtr<Game::Entity>& e : all) e->OnBeginFrame();
        world.Scene()->OnFrame();
    }
}
BENCHMARK(BM_AnimatedFrame_Engine)->Unit(benchmark::kMicrosecond);

void BM_AnimatedFrame_Bare(benchmark::State& state) {
    struct Bare {
        matrix44 transform;
        float elapsed = 0, angle = 0;
        float4 corners[4];
        float4 clip[4];
    };
    std::vector<Bare> all(NumEntities);
    for (int i = 0; i < NumEntities; i++) {
        float x, y, z;
        Layout(i, x, y, z);
        all[i].transform = At(x, y, z);
        const float4 c[4] = {float4(0, 0, 0, 1), float4(64, 0, 0, 1), float4(64, 64, 0, 1), float4(0, 64, 0, 1)};
        for (int k = 0; k < 4; k++) all[i].corners[k] = c[k];
    }
    for (auto _ : state) {
        for (Bare& b : all) {
            b.elapsed = std::min(b.elapsed + 0.02f, 1.0e6f);
            b.angle = 360.0f * b.elapsed / 1.0e6f;
            const float r = float(b.angle * 3.14 / 180.0), c = std::cos(r), s = std::sin(r);
            const matrix44 rot(float4(c, s, 0, 0), float4(-s, c, 0, 0), float4(0, 0, 1, 0), float4(0, 0, 0, 1));
            matrix44 m = matrix44::multiply(b.transform, rot);
            const float4 t = b.transform.get_position();
            m.set_position(float4(-32 * c + 32 * s + t.x() + 32, -32 * s - 32 * c + t.y() + 32, t.z(), 1));
            for (int k = 0; k < 4; k++) {
                const float4 p = matrix44::Transform(b.corners[k], m);
                b.clip[k] = float4(Q2D::Q2DModel::ClipX(p.x()), Q2D::Q2DModel::ClipY(p.y()), p.z(), 1);
            }
        }
        benchmark::DoNotOptimize(all.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnimatedFrame_Bare)->Unit(benchmark::kMicrosecond);

// ---- model loading ----
//
// The engine spreads a load over two threads (the main thread makes the requests and
// parses, the IO thread opens and reads), the bare loop does all on one. Both report wall
// time (the Time column) and, as the counter "cpu_ms", the CPU time of the work per
// iteration: on the engine side the main thread's (less what it spends yielding while it
// polls for a model not read yet) plus the IO thread's, also shown alone as "io_ms".

void WriteModels(const std::filesystem::path& root) {
    for (int i = 0; i < NumModels; i++) {
        std::ofstream(root / ("qmdl/m" + std::to_string(i) + ".qmdl"), std::ios::binary)
            << Qmdl::Writer().Quad("m", float(i), 32, "tex" + std::to_string(i)).Bytes();
    }
}

double CpuMs(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The CPU clock of another thread of this process, by its kernel thread id: Linux encodes
// a per-thread clock as the inverted id shifted left by three, with the low bits 6.
clockid_t ThreadCpuClock(pid_t tid) { return clockid_t((~unsigned(tid)) << 3) | 6; }

// The kernel id of this process's thread whose name starts with `prefix`; 0 when none.
pid_t FindThread(const std::string& prefix) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name.compare(0, prefix.size(), prefix) == 0) return pid_t(std::stoi(entry.path().filename().string()));
    }
    return 0;
}

void BM_LoadModels_Engine(benchmark::State& state) {
    SceneWorld world;
    WriteModels(world.Root());
    RefPtr<IO::IoInterface> io = IO::IoInterface::Create();
    io->Open();
    const pid_t ioThread = FindThread("IoInterface");
    if (ioThread == 0) {
        state.SkipWithError("IO thread not found");
        return;
    }
    const double mainStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double ioStart = CpuMs(ThreadCpuClock(ioThread));
    double yieldedMs = 0;
    for (auto _ : state) {
        std::vector<RefPtr<Q2D::Q2DModel>> models(NumModels);
        for (int i = 0; i < NumModels; i++) {
            models[i] = Q2D::Q2DModel::Create();
            models[i]->SetResourceId(("qmdl:m" + std::to_string(i) + ".qmdl").c_str());
            models[i]->SetLoader(Q2D::Q2DModelLoader::Create());
            models[i]->SetAsyncEnabled(true);
            models[i]->Load();
        }
        for (int i = 0; i < NumModels; i++) {
            while (models[i]->Load() == Q2D::Q2DModel::Pending) {
                const double before = CpuMs(CLOCK_THREAD_CPUTIME_ID);
                std::this_thread::yield();
                yieldedMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - before;
            }
            models[i]->SetLoader(nullptr);
        }
        benchmark::DoNotOptimize(models.back()->GetCorner(2));
    }
    const double ioMs = CpuMs(ThreadCpuClock(ioThread)) - ioStart;
    const double mainMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - mainStart - yieldedMs;
    state.counters["cpu_ms"] = benchmark::Counter(mainMs + ioMs, benchmark::Counter::kAvgIterations);
    state.counters["io_ms"] = benchmark::Counter(ioMs, benchmark::Counter::kAvgIterations);
    io->Close();
}
BENCHMARK(BM_LoadModels_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same models loaded at once on the calling thread, as scene entities load theirs.
void BM_LoadModels_EngineSynchronous(benchmark::State& state) {
    SceneWorld world;
    WriteModels(world.Root());
    for (auto _ : state) {
        for (int i = 0; i < NumModels; i++) {
            RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
            model->SetResourceId(("qmdl:m" + std::to_string(i) + ".qmdl").c_str());
            model->SetLoader(Q2D::Q2DModelLoader::Create());
            model->Load();
            model->SetLoader(nullptr);
            benchmark::DoNotOptimize(model->GetCorner(2));
        }
    }
}
BENCHMARK(BM_LoadModels_EngineSynchronous)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadModels_Bare(benchmark::State& state) {
    SceneWorld world;
    WriteModels(world.Root());
    std::vector<uint8_t> bytes;
    const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        for (int i = 0; i < NumModels; i++) {
            // Plain read of the whole file (its size first, as for any file of unknown
            // size), then the same model through the same parser.
            const std::string path = (world.Root() / ("qmdl/m" + std::to_string(i) + ".qmdl")).string();
            const int fd = open(path.c_str(), O_RDONLY);
            struct stat info;
            fstat(fd, &info);
            bytes.resize(size_t(info.st_size));
            const ssize_t got = read(fd, bytes.data(), bytes.size());
            close(fd);
            RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
            stream->SetAccessMode(IO::Stream::WriteAccess);
            stream->Open();
            stream->Write(bytes.data(), IO::Stream::Size(got));
            stream->Close();
            RefPtr<Q2D::Q2DModel> model = Q2D::Q2DModel::Create();
            RefPtr<Q2D::Q2DModelLoader> loader = Q2D::Q2DModelLoader::Create();
            model->SetLoader(loader);
            loader->Parse(stream.Cast<IO::Stream>());
            model->SetLoader(nullptr);
            benchmark::DoNotOptimize(model->GetCorner(2));
        }
    }
    state.counters["cpu_ms"] =
        benchmark::Counter(CpuMs(CLOCK_THREAD_CPUTIME_ID) - start, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadModels_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
