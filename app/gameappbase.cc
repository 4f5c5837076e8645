#include "app/gameappbase.h"

#include <sys/resource.h>
#include <time.h>

#include "app/instancelock.h"
#include "app/quitsignals.h"
#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "foundation/system/crashdump.h"
#include "platform/systemheap.h"
#include "game/basegamefeatureunit.h"
#include "game/userprofile.h"

VANTRIS_IMPLEMENT_SINGLETON(GameAppBase)

namespace {

// Held from a successful check to the end of the process; the kernel releases it then.
App::InstanceLock instanceLock;

// Closes a server that is held and drops the reference to it.
template <class T>
void CloseAndRelease(RefPtr<T>& server) {
    if (!server) return;
    server->Close();
    server = nullptr;
}

// Whether the unit is the base game unit and its activation could not read the content.
bool LacksContent(const RefPtr<FeatureUnit>& unit) {
    return unit && unit->IsA(BaseGameFeatureUnit::RTTI) && !static_cast<BaseGameFeatureUnit*>(unit.Get())->HasContent();
}

// The main thread's clocks around a frame: wall time, the thread's CPU time (other
// threads' work is not the frame's) and its minor page faults (fresh memory touched).
struct FrameCost {
    double wall = 0;
    double cpu = 0;
    long pageFaults = 0;

    static FrameCost Now() {
        FrameCost cost;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        cost.wall = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        cost.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        cost.pageFaults = usage.ru_minflt + usage.ru_majflt;
        return cost;
    }
};

}  // namespace

GameAppBase::GameAppBase()
    : companyName_("Tamblix"),
      appTitle_("Quarvel World"),
      appId_("QuarvelWorld"),
      appVersion_("1.00"),
      isOpen_(false),
      returnCode_(0) {
    VANTRIS_CONSTRUCT_SINGLETON
}

GameAppBase::~GameAppBase() {
    if (isOpen_) Close();
    VANTRIS_DESTRUCT_SINGLETON
}

bool GameAppBase::CheckSingleInstance() {
    // The lock lies in the user data folder, which follows company and id, never the title.
    const String folder = App::InstanceLock::UserDataFolder(companyName_, appId_);
    switch (instanceLock.Acquire(folder, kInstanceLockName)) {
        case App::InstanceLock::Acquired:
            return true;
        case App::InstanceLock::HeldElsewhere:
            Confirm("The game already running!");
            return false;
        case App::InstanceLock::Failed:
            break;
    }
    // Without the lock a second copy could play the same profile and lose its saves, so
    // the game does not start.
    Warning("The game cannot check whether another copy of it runs, so it does not start: %s\n",
            instanceLock.GetFailure().AsCharPtr());
    returnCode_ = kExitCannotStart;
    return false;
}

void GameAppBase::ParseAppNameArg() {
    // A trailing "-appname" without a title keeps the title it has.
    if (args_.HasArg("-appname")) appTitle_ = args_.GetString("-appname", appTitle_);
}

bool GameAppBase::Open() {
    isOpen_ = true;
    Platform::SystemHeapConfigureProcess();
    // A fatal error of an installed game, whose folder the player cannot write, leaves its
    // crash dump in the user data folder.
    SetCrashDumpFallbackFolder(App::InstanceLock::UserDataFolder(companyName_, appId_).AsCharPtr());
    ParseAppNameArg();
    Print("GameApp: opening '%s'\n", appTitle_.AsCharPtr());

    coreServer_ = Core::CoreServer::Create();
    coreServer_->SetCompanyName(companyName_);
    coreServer_->SetAppName(appTitle_);
    coreServer_->Open();
    Print("GameApp: core server open\n");

    contentServer_ = IO::GameContentServer::Create();
    contentServer_->title = appTitle_;
    contentServer_->titleId = appId_;
    contentServer_->version = appVersion_;
    contentServer_->Open();
    Print("GameApp: content server open\n");

    ioServer_ = IO::IoServer::Create();
    ioServer_->MountGameArchives();
    Print("GameApp: IO server created, game archives mounted\n");

    ioInterface_ = IO::IoInterface::Create();
    if (!ioInterface_->Open()) {
        // Without its IO thread the game could never finish loading a resource: stop in
        // order instead of waiting for ever.
        Warning("GameApp: the IO thread could not start, the game cannot load its content\n");
        Close();
        returnCode_ = kExitCannotStart;
        return false;
    }
    Print("GameApp: IO interface open\n");

    gameServer_ = Game::GameServer::Create();
    gameServer_->Open();
    Print("GameApp: game server open\n");

    // Profiles live under "user:<company>/<app id>"; the title may follow "-appname", the
    // folder must not.
    UserProfile::SetAppIdentity(companyName_, appId_);
    CreateFeatureUnits();
    if (LacksContent(baseGameUnit_)) {
        Close();
        returnCode_ = kExitCannotStart;
        return false;
    }
    CreateStateHandlers();
    Print("GameApp: open\n");
    return true;
}

void GameAppBase::Close() {
    Print("GameApp: closing\n");
    args_.Clear();
    RemoveFeatureUnits();
    RemoveStateHandlers();
    CloseAndRelease(gameServer_);
    CloseAndRelease(ioInterface_);
    ioServer_ = nullptr;
    Print("GameApp: closed servers, closing the core server\n");
    CloseAndRelease(coreServer_);
    CloseAndRelease(contentServer_);
    isOpen_ = false;
    Print("GameApp: closed\n");
}

void GameAppBase::Exit() {
    stateHandlers_.Clear();
    companyName_ = String();
    appTitle_ = String();
    appId_ = String();
    appVersion_ = String();
    args_.Clear();
    SystemExit(returnCode_);
}

RefPtr<FeatureUnit> GameAppBase::CreateFeatureUnit(const String& className) {
    Factory* factory = Factory::Instance();
    if (!factory->ClassExists(className)) return nullptr;
    Rtti* rtti = factory->FindRtti(className);
    if (!rtti->IsDerivedFrom(FeatureUnit::RTTI)) {
        Print("GameApp: class '%s' is not a feature unit\n", className.AsCharPtr());
        return nullptr;
    }
    return static_cast<FeatureUnit*>(factory->Create(className));
}

void GameAppBase::CreateFeatureUnits() {
    struct Slot {
        const char* className;
        RefPtr<FeatureUnit> GameAppBase::*field;
    };
    // This order is the order of every later pass over the units.
    static const Slot kSlots[] = {
        {"GraphicsFeatureUnit", &GameAppBase::graphicsUnit_},
        {"Q2DGraphicsFeatureUnit", &GameAppBase::q2dGraphicsUnit_},
        {"BaseGameFeatureUnit", &GameAppBase::baseGameUnit_},
        {"Q2DInputFeatureUnit", &GameAppBase::q2dInputUnit_},
        {"ScriptFeatureUnit", &GameAppBase::scriptUnit_},
        {"UIFeatureUnit", &GameAppBase::uiUnit_},
        {"Q2DGameFeatureUnit", &GameAppBase::q2dGameUnit_},
    };
    for (const Slot& slot : kSlots) {
        RefPtr<FeatureUnit> unit = CreateFeatureUnit(slot.className);
        if (!unit) {
            Print("GameApp: feature unit %s not available\n", slot.className);
            continue;
        }
        // Only the graphics unit gets the command line (display switches).
        if (&slot == &kSlots[0]) unit->SetCmdLineArgs(args_);
        this->*slot.field = unit;
        gameServer_->AttachFeatureUnit(unit);
        Print("GameApp: feature unit %s attached\n", slot.className);
        // Content the disk would not read (the player is told) leaves the later units
        // nothing to load: the game cannot start.
        if (slot.field == &GameAppBase::baseGameUnit_ && LacksContent(unit)) break;
    }
}

void GameAppBase::RemoveFeatureUnits() {
    RefPtr<FeatureUnit>* const order[] = {&scriptUnit_,      &q2dInputUnit_, &q2dGameUnit_, &baseGameUnit_,
                                          &q2dGraphicsUnit_, &uiUnit_,       &graphicsUnit_};
    for (RefPtr<FeatureUnit>* unit : order) {
        if (!*unit) continue;
        const String className = (*unit)->GetTypeRecord()->GetName();
        if (gameServer_) gameServer_->RemoveFeatureUnit(*unit);
        *unit = nullptr;
        Print("GameApp: feature unit %s removed\n", className.AsCharPtr());
    }
    stateHandlers_.Clear();
    companyName_ = String();
    appTitle_ = String();
    appId_ = String();
    appVersion_ = String();
    args_.Clear();
}

void GameAppBase::CreateStateHandlers() {}

void GameAppBase::RemoveStateHandlers() {
    currentState_ = String();
    nextState_ = String();
    for (int32_t i = 0; i < stateHandlers_.Size(); i++) {
        RefPtr<App::StateHandler> handler = stateHandlers_.ValueAtIndex(i);
        handler->OnRemove();
    }
    stateHandlers_.Clear();
}

void GameAppBase::AddStateHandler(const RefPtr<App::StateHandler>& handler) {
    stateHandlers_.Add(handler->GetName(), handler);
    handler->OnAttach();
}

RefPtr<App::StateHandler> GameAppBase::FindStateHandler(const String& name) const {
    const int32_t index = stateHandlers_.FindIndex(name);
    if (index == -1) return nullptr;
    return stateHandlers_.ValueAtIndex(index);
}

void GameAppBase::RequestStateChange(const String& name) {
    if (nextState_ == kExitState) return;
    nextState_ = name;
    SwitchState();
}

void GameAppBase::SwitchState() {
    // A request made inside the handler calls below switches again at once; the names are
    // copied so the outer switch works on its own.
    const String next = nextState_;
    if (!currentState_.IsEmpty()) {
        RefPtr<App::StateHandler> current = FindStateHandler(currentState_);
        if (current) current->LeaveState(next);
    }
    const String previous = currentState_;
    currentState_ = next;
    Print("GameApp: state '%s' -> '%s'\n", previous.AsCharPtr(), next.AsCharPtr());
    if (next.IsEmpty() || next == kExitState) return;
    RefPtr<App::StateHandler> handler = FindStateHandler(next);
    if (handler) {
        handler->EnterState(previous);
    } else {
        Print("GameApp: no handler for state '%s'\n", next.AsCharPtr());
    }
}

void GameAppBase::Run() {
    while (RunFrame()) {
    }
    Print("GameApp: main loop ended after %d frames\n", frames_);
}

bool GameAppBase::RunFrame() {
    if (frames_ == 0) {
        // "-frames N": request "Exit" after N frames, for runs without a window.
        frameLimit_ = args_.HasArg("-frames") ? args_.GetInt("-frames") : 0;
        // "-frametimes N": print the time of the N frames after each level load.
        frameTimes_ = args_.HasArg("-frametimes") ? args_.GetInt("-frametimes") : 0;
        // A level loaded while the game opened is followed like one loaded by a frame.
        const BaseGameFeatureUnit* unit = BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance() : nullptr;
        levelLoadsSeen_ = unit ? unit->GetLevelLoadCount() : 0;
        if (levelLoadsSeen_ > 0) framesToTime_ = frameTimes_;
    }
    if (currentState_ == kExitState) return false;
    const FrameCost start = frameTimes_ > 0 ? FrameCost::Now() : FrameCost();
    // SIGINT, SIGTERM or SIGHUP: closed like the window, through the quit flag.
    if (App::QuitSignals::Received() != 0 && !quitSignalSeen_ && gameServer_) {
        quitSignalSeen_ = true;
        Print("GameApp: signal %d received, closing the game\n", App::QuitSignals::Received());
        gameServer_->SetQuitRequested(true);
    }
    if (coreServer_) coreServer_->Trigger();
    if (gameServer_) gameServer_->OnFrame();
    frames_++;
    if (frameTimes_ > 0) {
        const FrameCost end = FrameCost::Now();
        const double wall = (end.wall - start.wall) * 1e3;
        const double cpu = (end.cpu - start.cpu) * 1e3;
        const long faults = end.pageFaults - start.pageFaults;
        const BaseGameFeatureUnit* unit = BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance() : nullptr;
        if (unit && unit->GetLevelLoadCount() != levelLoadsSeen_) {
            levelLoadsSeen_ = unit->GetLevelLoadCount();
            framesToTime_ = frameTimes_;
            Print("GameApp: the frame that loaded the level: %.1f ms wall, %.1f ms CPU, %ld page faults\n", wall, cpu,
                  faults);
        } else if (framesToTime_ > 0) {
            framesToTime_--;
            Print("GameApp: frame %d after the level load: %.1f ms wall, %.1f ms CPU, %ld page faults\n",
                  frameTimes_ - framesToTime_, wall, cpu, faults);
        }
    }
    if (currentState_ == kExitState) return false;
    if (!currentState_.IsEmpty()) {
        RefPtr<App::StateHandler> handler = FindStateHandler(currentState_);
        if (handler) {
            const String next = handler->OnFrame();
            if (!next.IsEmpty() && next != handler->GetName()) RequestStateChange(next);
        }
    }
    if (frameLimit_ > 0 && frames_ >= frameLimit_) RequestStateChange(kExitState);
    return currentState_ != kExitState;
}
