/*
 * Keeps every mini-game of the world, reads them from the game table, and routes the engine's
 * messages, frames, saves and level loads to them. LoadGames builds one game per usable row
 * through CreateGame, which picks the class by the row's Name or else by its type;
 * CollectLevelGames keeps the current level's games for OnFrame. Most routed input goes only to
 * the current game, which exists only when exactly one game is running on the current level; a few
 * messages reach every running game or the registered conditions. OnLoad runs LoadGames before
 * CollectLevelGames and FollowLevel, and OnResetGame empties the list so that the next load reads
 * the table again.
 */
#include "minigames/minigamesmanagerbase.h"

#include "coreui/uievent.h"
#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "game/basegamefeatureunit.h"
#include "game/messages/q2dgamefeature/countdressstat.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/hintclicked.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/infoclicked.h"
#include "game/messages/q2dgamefeature/inputmute.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "game/messages/q2dgamefeature/playclicked.h"
#include "game/messages/q2dgamefeature/setinfo.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/taskclicked.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/emptyclick.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"
#include "managers/inventorymanagerbase.h"
#include "script/actions/setenable.h"
#include "script/partners.h"
#include "script/partners/messagewindowpartner.h"
#include "script/triggersmanager.h"

VANTRIS_IMPLEMENT_CLASS(MiniGamesManagerBase, "MGMR", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(MiniGamesManagerBase)

namespace {

/// Types whose games announce the skip control when their level loads.
bool HasSkipAtLoad(int32_t type) {
    return type == MiniGame::NotStandart || type == MiniGame::Script || type == MiniGame::InvisibleItems ||
           type == MiniGame::DressRoom;
}

/// Types whose skip control is taken away when they are finished.
bool HidesSkipAtFinish(int32_t type) {
    return type == MiniGame::NotStandart || type == MiniGame::Script || type == MiniGame::InvisibleItems;
}

/// The class that plays a row of a type, when its Name names no game class of its own;
/// null for "pieces".
const char* ClassOfType(int32_t type) {
    // A "pieces" row with no class of its own gets null here, and CreateGame skips it without a
    // warning; any type not listed, HiddenByName or DressRoom among them, falls to HOMiniGame.
    switch (type) {
        case MiniGame::InvisibleItems: return "InvisibleItems";
        case MiniGame::Lock: return "Lock";
        case MiniGame::Mahjong: return "Mahjong";
        case MiniGame::Default: return "MiniGame";
        case MiniGame::Script: return "Script";
        case MiniGame::Pieces: return nullptr;
        default: return "HOMiniGame";
    }
}

/// The registered mini-game class of that name, or null.
const Rtti* GameClass(const String& className) {
    Factory* factory = Factory::Instance();
    const Rtti* rtti = factory != nullptr ? factory->FindRtti(className) : nullptr;
    // A registered class that does not derive from MiniGame counts as none, so a Name that matches
    // some other class falls back to the class of the row's type.
    return rtti != nullptr && rtti->IsDerivedFrom(MiniGame::RTTI) ? rtti : nullptr;
}

void SendToInterface(const RefPtr<Messaging::Message>& msg) { Script::Partners::Send("InterfaceManager", msg); }

}  // namespace

MiniGamesManagerBase::MiniGamesManagerBase()
    : isLoaded(false), postFinishedPending(true), attachedToInventory(false) {
    VANTRIS_CONSTRUCT_SINGLETON
}

MiniGamesManagerBase::~MiniGamesManagerBase() { VANTRIS_DESTRUCT_SINGLETON }

String MiniGamesManagerBase::CurrentLevel() {
    // Empty when the base game feature unit is absent; level checks then compare against an empty
    // name.
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

// --- the games ------------------------------------------------------------------------------

RefPtr<MiniGame> MiniGamesManagerBase::FindGame(const String& gameName) const {
    // Linear search by exact name: with duplicate names the first in table order wins, and a miss
    // gives an invalid pointer.
    for (int32_t i = 0; i < games.Size(); i++) {
        if (games[i]->GetName() == gameName) return games[i];
    }
    return RefPtr<MiniGame>();
}

Array<RefPtr<MiniGame>> MiniGamesManagerBase::GetGamesOfLevel(const String& levelName) const {
    Array<RefPtr<MiniGame>> running;
    for (int32_t i = 0; i < games.Size(); i++) {
        // Only running games count; a completed or not-started game of the level is left out.
        if (games[i]->GetState() == MiniGame::Running && games[i]->IsOnLevel(levelName)) running.Append(games[i]);
    }
    return running;
}

RefPtr<MiniGame> MiniGamesManagerBase::GetCurrentGame() const {
    // Asked for every routed message: counted in place, without a list.
    const String level = CurrentLevel();
    MiniGame* current = nullptr;
    for (int32_t i = 0; i < games.Size(); i++) {
        MiniGame* game = games[i].Get();
        if (game->GetState() != MiniGame::Running || !game->IsOnLevel(level)) continue;
        // A second running game on the level makes the choice ambiguous, so none is returned and
        // routed input is dropped. E.g. if A and B both run on the level, A is held and then B
        // ends the loop with null.
        if (current != nullptr) return RefPtr<MiniGame>();
        current = game;
    }
    return RefPtr<MiniGame>(current);
}

void MiniGamesManagerBase::StartGame(const String& gameName) {
    RefPtr<MiniGame> game = FindGame(gameName);
    if (!game.IsValid()) {
        Print("Can't find minigame.\n");
        return;
    }
    RefPtr<Q2DGameFeature::MiniGameStarted> started = Q2DGameFeature::MiniGameStarted::Create();
    started->name = game->GetName();
    started->gameType = game->GetGameType();
    // The manager's own HandleMessage passes MiniGameStarted to its dispatcher's listeners before
    // the game is prepared. Prepare must come before Start, and the interface hears last, after
    // the game is running.
    HandleMessage(started.Cast<Messaging::Message>());
    game->Prepare();
    game->Start();
    SendToInterface(started.Cast<Messaging::Message>());
}

void MiniGamesManagerBase::FinishGame(const String& gameName) {
    RefPtr<MiniGame> game = FindGame(gameName);
    if (!game.IsValid()) {
        Print("Can't find minigame.\n");
        return;
    }
    RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
    finished->name = game->GetName();
    finished->gameType = game->GetGameType();
    // Routed through HandleMessage, the finished message reaches OnGameFinished (listeners, win
    // sound, interface, skip control) before the game itself is skipped.
    HandleMessage(finished.Cast<Messaging::Message>());
    game->Skip();
    // The completed row is written by the next save of the world, and by each one after
    // (also one refused and tried again, and the close's): never in a write of its own.
    game->SaveWithTheWorld();
    // Close comes after SaveWithTheWorld, which has already released the game's level objects
    // through LeaveLevel.
    game->Close();
}

bool MiniGamesManagerBase::CurrentGameHandlesDrops() const {
    RefPtr<MiniGame> game = GetCurrentGame();
    // False whenever there is no single current game, for instance when two games run on the
    // level.
    return game.IsValid() && game->HandlesDrops();
}

bool MiniGamesManagerBase::CurrentGameHandlesDragStop() const {
    RefPtr<MiniGame> game = GetCurrentGame();
    return game.IsValid() && game->HandlesDragStop();
}

// The manager holds a reference to the condition. Adding the same one twice gives two entries and
// two deliveries; RemoveListener takes out one entry per call and ignores an unknown condition.
void MiniGamesManagerBase::AddListener(Conditions::Condition* condition) { listeners.Append(RefPtr<Conditions::Condition>(condition)); }

void MiniGamesManagerBase::RemoveListener(Conditions::Condition* condition) {
    for (int32_t i = 0; i < listeners.Size(); i++) {
        if (listeners[i].Get() == condition) {
            listeners.EraseIndex(i);
            return;
        }
    }
}

int32_t MiniGamesManagerBase::GetGameState(const String& gameName) const {
    RefPtr<MiniGame> game = FindGame(gameName);
    // -1 marks an unknown name, apart from the states 0 to 2.
    return game.IsValid() ? game->GetState() : -1;
}

int32_t MiniGamesManagerBase::CountGamesOfLevel(const String& levelName) const {
    int32_t count = 0;
    for (int32_t i = 0; i < games.Size(); i++) {
        // Same filter as GetGamesOfLevel, counted without building a list.
        if (games[i]->GetState() == MiniGame::Running && games[i]->IsOnLevel(levelName)) count++;
    }
    return count;
}

bool MiniGamesManagerBase::SendToFirstGameOfLevel(const String& levelName, const RefPtr<Messaging::Message>& msg) {
    // Only the first running game of the level in table order gets the message; true tells the
    // caller that a game took it.
    for (int32_t i = 0; i < games.Size(); i++) {
        if (games[i]->GetState() != MiniGame::Running || !games[i]->IsOnLevel(levelName)) continue;
        // Held: the game may leave the list while it handles the message.
        const RefPtr<MiniGame> game = games[i];
        game->HandleMessage(msg);
        return true;
    }
    return false;
}

// --- messages -------------------------------------------------------------------------------

void MiniGamesManagerBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    // Messages for the game being played now: each goes to the current game only, is dropped when
    // there is none, and never reaches the dispatcher's listeners.
    static const Messaging::MessageId currentGameIds[] = {
        &Q2DGameFeature::ItemFound::Id,       &Q2DGameFeature::HotSpotFeeded::Id,
        &Q2DInputFeature::StartDrag::Id,      &Q2DInputFeature::StopDrag::Id,
        &Q2DGameFeature::CountDressStat::Id,  &Q2DInputFeature::Drop::Id,
        &Q2DGameFeature::WrongItemPlaced::Id, &Q2DGameFeature::InputMute::Id,
        &Q2DGraphicsFeature::AnimationFinished::Id,
        &Q2DInputFeature::Clicked::Id,        &Q2DGameFeature::UseItemInMinigame::Id,
        &Q2DInputFeature::EmptyClick::Id,     &CoreUI::UIEvent::Id,
    };
    const Messaging::MessageId id = msg->GetId();
    if (id == &Actions::SetEnable::Id) {
        // Every entity enabled or disabled sends one: it stops here while no game takes
        // it, and is looked at only when a running game does.
        if (Game::EntityEnableInterest::Games() <= 0) return;
        bool taken = false;
        for (int32_t i = 0; i < games.Size() && !taken; i++) {
            taken = games[i]->GetState() == MiniGame::Running && games[i]->TakesEntityEnable();
        }
        if (!taken) return;
        RefPtr<MiniGame> game = GetCurrentGame();
        if (game.IsValid() && game->TakesEntityEnable()) game->HandleMessage(msg);
        return;
    }
    // Matched by identity of the message id; a match ends the handling here even when no current
    // game exists.
    for (const Messaging::MessageId routed : currentGameIds) {
        if (id == routed) {
            if (RefPtr<MiniGame> game = GetCurrentGame()) game->HandleMessage(msg);
            return;
        }
    }
    // MiniGameFinished is not given to the games; OnGameFinished deals with it.
    if (id == &Q2DGameFeature::MiniGameFinished::Id) {
        OnGameFinished(msg);
    } else if (id == &Q2DGameFeature::SkipClicked::Id) {
        // The current game sees the skip click before the conditions do.
        if (RefPtr<MiniGame> game = GetCurrentGame()) game->HandleMessage(msg);
        SendToListeners(msg);
    } else if (id == &Q2DGameFeature::InfoClicked::Id) {
        ShowInfo(msg);
    } else if (id == &Q2DGameFeature::HintClicked::Id) {
        ShowInfo(msg);
        SendToListeners(msg);
    } else if (id == &Q2DGameFeature::PlayClicked::Id || id == &Q2DGameFeature::TaskClicked::Id) {
        // Play and task clicks go to the listeners only; no game sees them.
        SendToListeners(msg);
    } else if (id == &Q2DGameFeature::StartAddingItemToInventoryMsg::Id || id == &Q2DGameFeature::Hint::Id) {
        // A copy of the list: a game may start or finish others while it handles the message.
        const Array<RefPtr<MiniGame>> all = games;
        for (int32_t i = 0; i < all.Size(); i++) {
            // Every running game hears these, whatever its level; games that are not running are
            // skipped.
            if (all[i]->GetState() == MiniGame::Running) all[i]->HandleMessage(msg);
        }
    } else {
        // Anything else, such as MiniGameStarted from StartGame, goes to the ports registered with
        // the manager's dispatcher.
        Messaging::Dispatcher::HandleMessage(msg);
    }
}

void MiniGamesManagerBase::OnGameFinished(const RefPtr<Messaging::Message>& msg) {
    // Conditions waiting on the game hear first. Then the win sound is requested from the sound
    // manager, and the interface gets the same message.
    Messaging::Dispatcher::HandleMessage(msg);
    RefPtr<Q2DGameFeature::StartEffect> effect = Q2DGameFeature::StartEffect::Create();
    effect->name = "minigame_win";
    Script::Partners::Send("SoundManager", effect.Cast<Messaging::Message>());
    SendToInterface(msg);
    RefPtr<MiniGame> game = FindGame(static_cast<const Q2DGameFeature::MiniGameFinished*>(msg.Get())->name);
    // Only these types hide the skip control again. DressRoom shows it at load but gets no hide
    // message here, and an unknown name sends none.
    if (game.IsValid() && HidesSkipAtFinish(game->GetGameType())) {
        RefPtr<Q2DGameFeature::SetSkip> skip = Q2DGameFeature::SetSkip::Create();
        skip->visible = false;
        SendToInterface(skip.Cast<Messaging::Message>());
    }
}

void MiniGamesManagerBase::SendToListeners(const RefPtr<Messaging::Message>& msg) {
    // A copy: a listener may leave the list while it handles the click.
    const Array<RefPtr<Conditions::Condition>> all = listeners;
    for (int32_t i = 0; i < all.Size(); i++) all[i]->HandleMessage(msg);
}

void MiniGamesManagerBase::ShowInfo(const RefPtr<Messaging::Message>& msg) {
    RefPtr<MiniGame> game = GetCurrentGame();
    if (!game.IsValid()) return;
    // The text window opens only for a game with a valid text id, and only when the message
    // manager partner is of that type; the game gets the click either way.
    if (game->GetTextId().IsValid()) {
        if (auto* windows = Script::Partners::FindAs<Script::MessageWindowPartner>("MessageManager")) {
            windows->ShowMessage(game->GetTextId(), 0.0f);
        }
    }
    game->HandleMessage(msg);
}

// --- life cycle -----------------------------------------------------------------------------

void MiniGamesManagerBase::OnActivate() {
    Game::Manager::OnActivate();
    // When the games were read before this activation, the current level's list is rebuilt now;
    // otherwise OnLoad builds it.
    if (isLoaded) CollectLevelGames();
    RegisterMessage(Q2DGameFeature::MiniGameFinished::Id);
    RegisterMessage(Q2DGameFeature::ItemFound::Id);
    RegisterMessage(Q2DInputFeature::Clicked::Id);
    RegisterMessage(Q2DGameFeature::StartAddingItemToInventoryMsg::Id);
    RegisterMessage(Q2DGameFeature::Hint::Id);
    RegisterMessage(Q2DGameFeature::HotSpotFeeded::Id);
    RegisterMessage(Q2DGameFeature::UseItemInMinigame::Id);
    // The inventory manager is created before this one (blueprints): its announcements
    // of found and added items reach the games through its dispatcher.
    if (InventoryManagerBase::HasInstance()) {
        InventoryManagerBase::Instance()->AttachPort(RefPtr<Messaging::Port>(this));
        // Remembered, so that OnDeactivate removes the port only from an inventory manager it was
        // attached to.
        attachedToInventory = true;
    } else {
        Warning("MiniGamesManager: no inventory manager is active; the games will not hear of found items.\n");
    }
}

void MiniGamesManagerBase::OnDeactivate() {
    if (attachedToInventory && InventoryManagerBase::HasInstance()) {
        InventoryManagerBase::Instance()->RemovePort(RefPtr<Messaging::Port>(this));
    }
    attachedToInventory = false;
    // Every game is closed, whatever its state, before the base manager deactivates.
    for (int32_t i = 0; i < games.Size(); i++) games[i]->Close();
    Game::Manager::OnDeactivate();
}

void MiniGamesManagerBase::OnLoad() {
    // Each level load announces the new level's completed games again, in OnFrame, once the
    // triggers are loaded.
    postFinishedPending = true;
    // The table is read only on the first load after start or after a reset.
    if (!isLoaded) LoadGames();
    CollectLevelGames();
    const String level = CurrentLevel();
    // The play screen outlives the levels: each game's elements on it go with its level.
    for (int32_t i = 0; i < games.Size(); i++) games[i]->FollowLevel(level);
    const Array<RefPtr<MiniGame>> running = GetGamesOfLevel(level);
    // The skip control, and for two types the info control, is announced only when exactly one
    // running game is on the level and its type shows one; with two running games no skip message
    // is sent.
    if (running.Size() == 1 && HasSkipAtLoad(running[0]->GetGameType())) {
        const RefPtr<MiniGame>& game = running[0];
        RefPtr<Q2DGameFeature::SetSkip> skip = Q2DGameFeature::SetSkip::Create();
        skip->visible = true;
        // Taking the flag clears it, so the loop below does not prepare and start the same game a
        // second time.
        skip->skipPending = game->TakeStartPending();
        // A game whose start was pending is running before the interface hears of it, and the
        // message then carries skipPending true.
        if (skip->skipPending) {
            game->Prepare();
            game->Start();
        }
        SendToInterface(skip.Cast<Messaging::Message>());
        if (game->GetGameType() == MiniGame::NotStandart || game->GetGameType() == MiniGame::DressRoom) {
            RefPtr<Q2DGameFeature::SetInfo> info = Q2DGameFeature::SetInfo::Create();
            info->visible = true;
            SendToInterface(info.Cast<Messaging::Message>());
        }
    }
    // Walked on a copy, so that the list may change during Prepare, Start or OnLevelLoaded without
    // upsetting the loop.
    const Array<RefPtr<MiniGame>> all = games;
    for (int32_t i = 0; i < all.Size(); i++) {
        MiniGame* game = all[i].Get();
        if (game->GetState() != MiniGame::Running || !game->IsOnLevel(level)) continue;
        if (game->TakeStartPending()) {
            game->Prepare();
            game->Start();
        }
        // Every running game of the level hears of the load, whether it was started just now or
        // earlier.
        game->OnLevelLoaded();
    }
}

void MiniGamesManagerBase::CollectLevelGames() {
    levelGames.Clear();
    const String level = CurrentLevel();
    for (int32_t i = 0; i < games.Size(); i++) {
        // Raw pointers: games holds the references, and OnResetGame clears this list before it
        // clears games.
        if (games[i]->IsOnLevel(level)) levelGames.Append(games[i].Get());
    }
}

void MiniGamesManagerBase::AnnounceCompletedGames() {
    // No sound and no interface message: only the conditions hear of it.
    for (int32_t i = 0; i < levelGames.Size(); i++) {
        MiniGame* game = levelGames[i];
        if (game->GetState() != MiniGame::Completed) continue;
        RefPtr<Q2DGameFeature::MiniGameFinished> finished = Q2DGameFeature::MiniGameFinished::Create();
        finished->name = game->GetName();
        finished->gameType = game->GetGameType();
        // Only the dispatcher's listeners get it; HandleMessage would also send it on to the sound
        // manager and the interface through OnGameFinished.
        Messaging::Dispatcher::HandleMessage(finished.Cast<Messaging::Message>());
    }
}

void MiniGamesManagerBase::OnFrame() {
    // Runs every frame: no copy and no allocation. The level's list is walked by index and
    // its length read anew each step, since a game may start, finish or reset the games
    // during the pass; a reset keeps the dropped games alive until the pass ends.
    framePass.Enter();
    // Waits for the triggers manager to be loaded; until then the flag stays set and each frame
    // checks again, so the announcement happens once per level load.
    if (postFinishedPending && TriggersManager::HasInstance() && TriggersManager::Instance()->IsLoaded()) {
        postFinishedPending = false;
        AnnounceCompletedGames();
    }
    for (int32_t i = 0; i < levelGames.Size(); i++) {
        MiniGame* game = levelGames[i];
        // Only running games of the current level get frames; completed ones stay in the list but
        // are skipped.
        if (game->GetState() == MiniGame::Running) game->OnFrame();
    }
    framePass.Leave();
}

// OnSave also leaves the level after each write, so games release what they built;
// OnSaveKeepingLevel only writes.
void MiniGamesManagerBase::OnSave() { SaveGames(true); }

void MiniGamesManagerBase::OnSaveKeepingLevel() { SaveGames(false); }

void MiniGamesManagerBase::SaveGames(bool leavingLevel) {
    const String level = CurrentLevel();
    for (int32_t i = 0; i < games.Size(); i++) {
        MiniGame* game = games[i].Get();
        // Written are each running game of the current level and any game flagged by
        // SaveWithTheWorld, whatever its level or state. E.g. a game finished by a script keeps
        // needsSave and is written by every later save.
        if ((game->GetState() != MiniGame::Running || !game->IsOnLevel(level)) && !game->NeedsSave()) continue;
        game->Save();
        // LeaveLevel runs only after the row is written, so the game still holds its state while
        // saving.
        if (leavingLevel) game->LeaveLevel();
    }
}

void MiniGamesManagerBase::OnResetGame() {
    for (int32_t i = 0; i < games.Size(); i++) {
        // Each game is first reset to not started and then closed, releasing what it built.
        games[i]->Reset();
        games[i]->Close();
    }
    levelGames.Clear();
    // Handed to the frame pass before the list is emptied, so a reset from inside OnFrame does not
    // destroy a game whose OnFrame is still running.
    framePass.KeepAll(games);
    games.Clear();
    // The next OnLoad reads the table again and creates fresh games.
    isLoaded = false;
}

// --- creating the games ---------------------------------------------------------------------

void MiniGamesManagerBase::LoadGames() {
    Db::DbServer* server = Db::DbServer::Instance();
    // Without a game database nothing is read and isLoaded stays false, so every OnLoad tries
    // again.
    if (server == nullptr || !server->HasGameDatabase()) return;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(server->GetGameDatabase());
    reader->SetTableName(MiniGame::GameTable);
    // A world without the table is the reader's fatal error: the content is broken.
    reader->Open();
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        RefPtr<MiniGame> game = CreateGame(reader, row);
        // Rows that CreateGame rejects are skipped, and a game whose LoadFromDb did not mark it
        // loaded is dropped as well.
        if (!game.IsValid()) continue;
        game->LoadFromDb(reader);
        if (game->IsLoaded()) games.Append(game);
    }
    reader->Close();
    isLoaded = true;
}

RefPtr<MiniGame> MiniGamesManagerBase::CreateGame(const RefPtr<Db::Reader>& reader, int32_t row) {
    const String& name = reader->GetString(Attr::Name);
    const String& typeText = reader->GetString(Attr::GameType);
    // Content errors inside a running world are reported and cost only this game.
    const int32_t type = MiniGame::TypeFromString(typeText);
    if (type == MiniGame::UnknownType) {
        Warning("MiniGamesManager: row %d of %s (game '%s', %s): unknown game type '%s'; the game is not created.\n", row,
                MiniGame::GameTable, name.AsCharPtr(), reader->GetGuid(Attr::Guid).AsString().AsCharPtr(),
                typeText.AsCharPtr());
        return RefPtr<MiniGame>();
    }
    // Without its Guid the game could never write its state back to its row.
    if (!reader->GetGuid(Attr::Guid).IsValid()) {
        Warning("MiniGamesManager: row %d of %s (game '%s'): no valid Guid; the game is not created.\n", row,
                MiniGame::GameTable, name.AsCharPtr());
        return RefPtr<MiniGame>();
    }
    // The class is looked up first by the Name with its first letter in upper case, e.g. Name
    // "lock" tries class "Lock"; an empty Name skips this step.
    String className = name;
    className.FirstCharToUpper();
    const Rtti* rtti = name.IsEmpty() ? nullptr : GameClass(className);
    if (rtti == nullptr) {
        const char* typeClass = ClassOfType(type);
        // A "pieces" row with no class of its own is left out without a warning.
        if (typeClass == nullptr) return RefPtr<MiniGame>();
        className = typeClass;
        rtti = GameClass(className);
        if (rtti == nullptr) {
            Warning("MiniGamesManager: row %d of %s (game '%s', %s): no game class '%s' for type '%s'; the game is not created.\n",
                    row, MiniGame::GameTable, name.AsCharPtr(), reader->GetGuid(Attr::Guid).AsString().AsCharPtr(),
                    className.AsCharPtr(), typeText.AsCharPtr());
            return RefPtr<MiniGame>();
        }
    }
    // Made from the class record found above: no second look-up of the name.
    RefPtr<MiniGame> game(static_cast<MiniGame*>(rtti->Create()));
    game->SetGameType(type);
    return game;
}
