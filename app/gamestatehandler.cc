#include "app/gamestatehandler.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "coreui/uimanager.h"
#include "db/dbserver.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/loaderserver.h"
#include "game/userprofile.h"
#include "game/worldlifecycle.h"
#include "io/uri.h"
#include "platform/display/inputscript.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeature::GameStateHandler, "AGST", App::StateHandler)

namespace BaseGameFeature {

namespace {

// The world a new game starts from.
const char* const NewWorldTemplate = "export:db/game.db4";

// Every manager of the 2D game unit drops its per-game data, in attach order.
void ResetGameManagers() {
    if (!Game::GameServer::HasInstance()) return;
    RefPtr<FeatureUnit> unit = Game::GameServer::Instance()->FindFeatureUnit("Q2DGameFeatureUnit");
    if (!unit) return;
    const Array<RefPtr<Game::Manager>>& managers = unit->GetManagers();
    const int32_t count = managers.Size();
    for (int32_t i = 0; i < count && i < managers.Size(); i++) {
        RefPtr<Game::Manager> manager = managers[i];
        manager->OnResetGame();
    }
}

// Whether the disk that holds `folder` has less room than `bytes`; false when unknown.
bool NoRoomFor(const String& folder, off_t bytes) {
    struct statvfs disk;
    if (folder.IsEmpty() || bytes <= 0 || ::statvfs(folder.AsCharPtr(), &disk) != 0) return false;
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < static_cast<unsigned long long>(bytes);
}

// No world was opened or made for the player the game starts with: without one no level can
// be shown or played. Unless the game is ending already (having said why), the player is told
// what to do and the game ends in order.
void EndWithoutWorld() {
    if (!Game::GameServer::HasInstance() || Game::GameServer::Instance()->IsQuitRequested()) return;
    if (Db::DbServer::HasInstance() && Db::DbServer::Instance()->HasGameDatabase()) return;
    const RefPtr<UserProfile> profile =
        LoaderServer::HasInstance() ? LoaderServer::Instance()->GetCurrentProfile() : RefPtr<UserProfile>();
    const String folder =
        IO::URI(profile ? UserProfile::GetProfileFolder(profile->GetName()) : UserProfile::GetUserFolder())
            .GetHostAndLocalPath();
    const String users = IO::URI(UserProfile::GetUserFolder()).GetHostAndLocalPath();
    struct stat world;
    const String worldTemplate = IO::URI(NewWorldTemplate).GetHostAndLocalPath();
    const off_t needed = ::stat(worldTemplate.AsCharPtr(), &world) == 0 ? world.st_size : 0;
    // Why the new game could not be made (tried twice), in the player's words.
    const BaseGameFeatureUnit* game = BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance() : nullptr;
    const String why = game ? game->GetNewGameRefusal() : String();
    const String advice = game ? game->GetNewGameRefusalAdvice() : String();
    // What the disk answered comes first: a disk that reported an error is not full because
    // it has little room left. The room is only looked at when no answer is known.
    if (!why.IsEmpty()) {
        Confirm("The game cannot start: no saved game could be made in '%s'. %s.\n%s%s\n", folder.AsCharPtr(),
                why.AsCharPtr(), advice.IsEmpty() ? "Start the game again." : advice.AsCharPtr(),
                advice.IsEmpty() ? "" : " and start the game again.");
    } else if (NoRoomFor(users, needed)) {
        Confirm("The game cannot start: the disk is full. A new saved game needs %lld KB in '%s'.\nMake room on "
                "the disk and start the game again.\n",
                static_cast<long long>((needed + 1023) / 1024), folder.AsCharPtr());
    } else {
        Confirm("The game cannot start: no saved game could be opened or made in '%s'.\nStart the game again.\n",
                folder.AsCharPtr());
    }
    Game::GameServer::Instance()->SetQuitRequested(true);
}

}  // namespace

GameStateHandler::GameStateHandler() : setupMode_(LoadProfileWorld) {}

GameStateHandler::~GameStateHandler() {}

void GameStateHandler::EnterState(const String& prevState) {
    App::StateHandler::EnterState(prevState);
    WorldLifecycle* world = WorldLifecycle::Instance();
    bool startServer = true;
    switch (setupMode_) {
        case NewGame:
            if (world) startServer = world->NewGame("menu_final");
            break;
        case ContinueGame:
            if (world && !world->ContinueGame()) EndWithoutWorld();
            break;
        case LoadLevel:
            if (world) world->LoadLevel(levelName_);
            break;
        case LoadProfileWorld:
            if (world && !world->LoadProfileWorld()) EndWithoutWorld();
            break;
        default:
            Error("GameStateHandler: Unknown setup mode !!!");
    }
    if (!world) Print("GameStateHandler: no base game feature unit; the world is not set up\n");
    // Scripted input ("-input") waits with "wait ready" until the start levels are reached
    // and no level switch or loading screen takes the clicks.
    Platform::SetInputScriptReadyCheck([this] { return IsTakingInput(); });
    levelName_ = String();
    // A new game whose world cannot be opened leaves the server stopped.
    if (startServer && Game::GameServer::HasInstance()) Game::GameServer::Instance()->Start();
}

void GameStateHandler::LeaveState(const String& nextState) {
    Platform::SetInputScriptReadyCheck(nullptr);
    startWindows_.Clear();
    if (WorldLifecycle::HasInstance()) WorldLifecycle::Instance()->CleanupWorld();
    ResetGameManagers();
    if (Game::GameServer::HasInstance()) Game::GameServer::Instance()->Stop();
    App::StateHandler::LeaveState(nextState);
}

String GameStateHandler::OnFrame() {
    if (Game::GameServer::HasInstance() && Game::GameServer::Instance()->IsQuitRequested()) return String("Exit");
    RequestNextStartLevel();
    ShowStartLayouts();
    RetireStartLayouts();
    return GetName();
}

bool GameStateHandler::IsTakingInput() const {
    if (!startLevels_.IsEmpty()) return false;
    if (BaseGameFeatureUnit::HasInstance() && !BaseGameFeatureUnit::Instance()->GetLevelToSwitch().IsEmpty()) return false;
    return !CoreUI::UIManager::HasInstance() || !CoreUI::UIManager::Instance()->IsLoadScreenShown();
}

void GameStateHandler::SetStartLevels(const String& levels) { startLevels_ = levels.Tokenize(","); }

void GameStateHandler::SetStartLayouts(const String& layouts) { startLayouts_ = layouts.Tokenize(","); }

void GameStateHandler::ShowStartLayouts() {
    if (startLayouts_.IsEmpty() || !CoreUI::UIManager::HasInstance() || !CoreUI::UIManager::Instance()->IsOpen()) {
        return;
    }
    for (int32_t i = 0; i < startLayouts_.Size(); i++) {
        const String& layout = startLayouts_[i];
        if (IsShownByScreen(layout)) {
            Print("GameStateHandler: layout '%s' is shown by its screen already\n", layout.AsCharPtr());
            continue;
        }
        Print("GameStateHandler: showing layout '%s'\n", layout.AsCharPtr());
        Array<RefPtr<CoreUI::Window>> windows = CoreUI::UIManager::Instance()->LoadLayout(layout, true);
        for (int32_t w = 1; w < windows.Size(); w++) windows[w]->Hide();
        for (const RefPtr<CoreUI::Window>& window : windows) startWindows_.Append(window);
    }
    startLayouts_.Clear();
}

void GameStateHandler::RetireStartLayouts() {
    if (startWindows_.IsEmpty() || !CoreUI::UIManager::HasInstance()) return;
    // Windows detached elsewhere (the widget manager closed) are let go.
    for (int32_t i = startWindows_.Size() - 1; i >= 0; i--) {
        if (!startWindows_[i]->IsAttached()) startWindows_.EraseIndex(i);
    }
    for (int32_t i = 0; i < startWindows_.Size();) {
        const String layout = startWindows_[i]->GetLayoutName();
        if (!IsShownByScreen(layout)) {
            i++;
            continue;
        }
        Print("GameStateHandler: layout '%s' is now shown by its screen\n", layout.AsCharPtr());
        for (int32_t w = startWindows_.Size() - 1; w >= 0; w--) {
            if (startWindows_[w]->GetLayoutName() != layout) continue;
            RefPtr<CoreUI::Window> window = startWindows_[w];
            startWindows_.EraseIndex(w);
            window->Detach();
        }
        i = 0;
    }
}

bool GameStateHandler::IsShownByScreen(const String& layout) const {
    if (!CoreUI::UIManager::HasInstance()) return false;
    const Array<RefPtr<CoreUI::Window>>& attached = CoreUI::UIManager::Instance()->GetAttachedWindows();
    for (int32_t i = 0; i < attached.Size(); i++) {
        const RefPtr<CoreUI::Window>& window = attached[i];
        if (window.IsValid() && window->IsAttached() && !window->IsHidden() && window->GetLayoutName() == layout &&
            startWindows_.FindIndex(window) == -1) {
            return true;
        }
    }
    return false;
}

void GameStateHandler::RequestNextStartLevel() {
    if (startLevels_.IsEmpty() || !BaseGameFeatureUnit::HasInstance()) return;
    BaseGameFeatureUnit* unit = BaseGameFeatureUnit::Instance();
    // The next one waits until the running switch has torn down and set up its level.
    if (!unit->GetLevelToSwitch().IsEmpty()) return;
    const String level = startLevels_[0];
    startLevels_.EraseIndex(0);
    Print("GameStateHandler: switching to start level '%s'\n", level.AsCharPtr());
    unit->SetLevelToSwitch(level);
}

}  // namespace BaseGameFeature
