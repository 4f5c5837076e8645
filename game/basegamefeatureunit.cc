#include "game/basegamefeatureunit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dataset.h"
#include "db/dbserver.h"
#include "foundation/core/ask.h"
#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "game/categorymanager.h"
#include "game/entityattrsnapshot.h"
#include "game/entityloader.h"
#include "game/entitymanager.h"
#include "game/factorymanager.h"
#include "game/gameserver.h"
#include "game/gametimesource.h"
#include "game/globalattrsmanager.h"
#include "game/loadscreenhost.h"
#include "game/loaderserver.h"
#include "game/refusalwords.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/userprofile.h"
#include "game/win32timemanager.h"
#include "io/ioserver.h"
#include "io/uri.h"

VANTRIS_IMPLEMENT_CLASS(BaseGameFeatureUnit, "GAGF", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(BaseGameFeatureUnit)

using RefusalWords::AdviceFor;
using RefusalWords::FailureOfSystemError;
using RefusalWords::InTheMiddle;
using RefusalWords::RefusalInPlayersWords;

namespace {

const char* const GameTemplatePath = "export:db/game.db4";
const char* const StaticDatabasePath = "export:db/static.db4";
// Registered name of the interface manager, which shows the loading screen. Looked up by
// name: the screens are built above this layer.
const char* const InterfaceManagerClass = "InterfaceManagerBase";

// A location as the player finds it on disk, for reports.
String OnDisk(const String& path) {
    const IO::URI uri(path);
    return uri.LocalPath().IsEmpty() ? path : uri.LocalPath();
}

// The player's files that this process cannot write ("'a', 'b'"): the folder (a save makes
// a journal beside the world), the world, its journal and the profile file, those that exist.
String UnwritablePlayerFiles(const String& profileName) {
    const String paths[] = {UserProfile::GetProfileFolder(profileName),
                            UserProfile::GetWorldDatabasePath(profileName),
                            UserProfile::GetWorldDatabasePath(profileName) + "-journal",
                            UserProfile::GetProfileFilePath(profileName)};
    String found;
    for (const String& path : paths) {
        const String local = OnDisk(path);
        if (local.IsEmpty() || ::access(local.AsCharPtr(), F_OK) != 0) continue;
        if (::faccessat(AT_FDCWD, local.AsCharPtr(), W_OK, AT_EACCESS) == 0) continue;
        if (!found.IsEmpty()) found.Append(", ");
        found.Append("'" + local + "'");
    }
    return found;
}

// Without its world the game cannot be played: it ends in order once the player has read
// why (the main loop quits at its next frame).
void StopTheGame() {
    if (Game::GameServer::HasInstance()) Game::GameServer::Instance()->SetQuitRequested(true);
}

// One rename of the player's way back to a saved game (local names).
struct Rename {
    String from;
    String to;
};

// A rename of that file alone.
Array<Rename> RenameOf(const String& from, const String& to) {
    Array<Rename> renames;
    renames.Append(Rename{from, to});
    return renames;
}

// A kept copy back to the world's (local) name, with the journal or log kept beside it:
// they belong together.
Array<Rename> KeptCopyBack(Db::DbServer& db, const String& kept, const String& world) {
    Array<Rename> renames = RenameOf(OnDisk(kept), world);
    for (const char* suffix : Db::DbServer::CarriedFiles) {
        if (db.DatabaseFileExists(kept + suffix)) renames.Append(Rename{OnDisk(kept) + suffix, world + suffix});
    }
    return renames;
}

// The way back the player is told: "quit the game and rename 'a' to 'b' and 'c' to 'd'",
// followed by "; then rename ..." for the renames `then` to make after those.
String QuitAndRename(const Array<Rename>& renames, const Array<Rename>& then = Array<Rename>()) {
    const auto list = [](const Array<Rename>& of) {
        String text;
        for (int32_t i = 0; i < of.Size(); i++) {
            text.Append(i == 0 ? "rename '" : " and '");
            text.Append(of[i].from + "' to '" + of[i].to + "'");
        }
        return text;
    };
    String text = "quit the game and " + list(renames);
    if (!then.IsEmpty()) text.Append("; then " + list(then));
    return text;
}

void CallServer(void (Game::GameServer::*pass)()) {
    if (Game::GameServer::HasInstance()) (Game::GameServer::Instance()->*pass)();
}

// The files of a world a move left apart, back to the names they had.
Array<Rename> MisplacedBack(const Db::DbServer::MoveOutcome& outcome) {
    Array<Rename> renames;
    for (int32_t i = 0; i < outcome.misplaced.Size(); i++) {
        renames.Append(Rename{outcome.misplaced[i].at, outcome.misplaced[i].name});
    }
    return renames;
}

// What a start or a set-aside that was ended part-way left beside a world that is missing.
// A journal or log at the world's place goes beside the copy it was being renamed with;
// one that cannot go there would be deleted by a new game: none may start (false; `stuck`
// says why, for the caller's box). The way back to the saved game is told in a box when a
// journal was found there, or always with `nameKeptCopy` (at the start: no new game begins
// silently while the saved game lies under another name).
bool TellWhatWasLeftBeside(Db::DbServer& db, const String& worldPath, bool nameKeptCopy, String& stuck) {
    const Db::DbServer::LeftBeside left = db.FinishInterruptedSetAside(worldPath);
    const String world = OnDisk(worldPath);
    if (left.journalStays) {
        String newest;
        if (!left.kept.IsEmpty()) newest = "\nThe newest copy kept beside it is '" + left.kept + "'.";
        stuck.Format("The journal '%s' lies without the saved game '%s': a renaming of the two was left half-done.%s\n"
                     "A new game would delete the journal: no new game starts. Quit the game, move the journal away "
                     "(it belongs beside the copy it was renamed with) and start the game again.\n",
                     left.journal.AsCharPtr(), world.AsCharPtr(), newest.AsCharPtr());
        return false;
    }
    if (left.kept.IsEmpty() || (left.journal.IsEmpty() && !nameKeptCopy)) return true;
    String text = "No saved game lies at '" + world + "'.";
    if (!left.journal.IsEmpty()) {
        text.Append(" A renaming of the saved game and its journal was left half-done: the journal, left at '" +
                    world + (left.journal.AsCharPtr() + left.kept.Length()) + "', is now beside the copy '" +
                    left.kept + "'.");
    }
    if (!left.asFound.IsEmpty()) {
        text.Append("\nThe saved game as it was found before a journal was played back into it is kept as '" +
                    left.asFound + "'.");
        if (left.kept != left.asFound) text.Append(" The copy it was played back into is kept as '" + left.kept + "'.");
        text.Append("\nThe journal may belong to another file: to get the saved game back as it was found, " +
                    QuitAndRename(RenameOf(left.asFound, world)) + ", without the journal.");
    } else {
        text.Append("\nThe newest copy kept beside it is '" + left.kept + "'. To get it back, " +
                    QuitAndRename(KeptCopyBack(db, left.kept, world)) + ".");
    }
    Confirm("%s\nA new game starts.\n", text.AsCharPtr());
    return true;
}

// A new game never deletes a saved game: the world file there is kept under another name
// beside it (`kept`, empty when there was none), and the message says how to get it back.
// False when it cannot be kept (it is then left as it is, and no new game may start in its
// place).
bool KeepReplacedWorld(Db::DbServer& db, const String& worldPath, String& kept) {
    kept = String();
    if (!db.DatabaseFileExists(worldPath)) {
        String stuck;
        if (TellWhatWasLeftBeside(db, worldPath, false, stuck)) return true;
        Confirm("%s", stuck.AsCharPtr());
        return false;
    }
    const String world = OnDisk(worldPath);
    kept = db.SetAsideGameDatabase(worldPath, Db::DbServer::SetAsideKind::Replaced);
    if (kept.IsEmpty()) {
        const Db::DbServer::MoveOutcome& move = db.GetLastSetAside();
        if (!move.misplaced.IsEmpty()) {
            // Its files lie apart now: the player learns which ones to rename back.
            Confirm("The saved game '%s' could not be kept under another name (%s), and its files could not all "
                    "be put back: no new game starts.\nTo make it whole again, %s.\n",
                    world.AsCharPtr(), move.failure.AsCharPtr(), QuitAndRename(MisplacedBack(move)).AsCharPtr());
            return false;
        }
        Warning("The saved game '%s' could not be kept under another name; it is left as it is and no new game "
                "starts.\n",
                world.AsCharPtr());
        return false;
    }
    Warning("A new game starts in place of the saved game '%s'.\nIt is kept as '%s'.\nTo get it back, %s.\n",
            world.AsCharPtr(), OnDisk(kept).AsCharPtr(), QuitAndRename(KeptCopyBack(db, kept, world)).AsCharPtr());
    return true;
}

// Puts a kept world (and its journal) back in its place when no new game could be made
// there, so the player's saved game is where it was: renamed (it needs no room on a full
// disk), never over a file, the journal first. The player is told how it went.
void PutBackReplacedWorld(Db::DbServer& db, const String& kept, const String& worldPath) {
    const String from = OnDisk(kept);
    const String to = OnDisk(worldPath);
    // Named before the move, which may leave the files apart.
    const Array<Rename> back = KeptCopyBack(db, kept, to);
    const Db::DbServer::MoveOutcome move = db.PutBackGameDatabase(kept, worldPath);
    if (move.moved) {
        Confirm("No new game could be started. The saved game '%s' is back in its place.\n", to.AsCharPtr());
    } else if (move.misplaced.IsEmpty()) {
        Confirm("No new game could be started, and the saved game kept as '%s' could not be put back in its place "
                "(%s).\nTo get it back, %s.\n",
                from.AsCharPtr(), move.failure.AsCharPtr(), QuitAndRename(back).AsCharPtr());
    } else {
        Confirm("No new game could be started, and the saved game kept as '%s' could not be put back in its place "
                "(%s); its files lie apart.\nTo get it back, %s.\n",
                from.AsCharPtr(), move.failure.AsCharPtr(), QuitAndRename(MisplacedBack(move), back).AsCharPtr());
    }
}

}  // namespace

BaseGameFeatureUnit::BaseGameFeatureUnit() : loadScreenShown_(false), switchFrames_(0) { VANTRIS_CONSTRUCT_SINGLETON }

BaseGameFeatureUnit::~BaseGameFeatureUnit() { VANTRIS_DESTRUCT_SINGLETON }

void BaseGameFeatureUnit::OnActivate() {
    FeatureUnit::OnActivate();
    Print("\nBaseGameFeatureUnit::OnActivate()\n");

    dbServer_ = Db::DbServer::Create();
    loaderServer_ = LoaderServer::Create();
    loaderServer_->Open();

    // The managers read both databases while they activate; the template stands in for
    // the world until a player's world is opened.
    dbServer_->OpenGameDatabase(GameTemplatePath);
    if (!dbServer_->OpenStaticDatabase(StaticDatabasePath)) {
        // The disk refused to read the content, twice: nothing can be played. No manager is
        // made, the player is told, and the application ends the game in order.
        dbServer_->CloseGameDatabase();
        const RefPtr<Db::Database>& content = dbServer_->GetRefusedStaticDatabase();
        Confirm("The game cannot start: its content '%s' could not be read. %s (%s), and again when it was read once "
                "more.\nThe saved game is left as it is. Start the game again once the disk works (check its cable, the "
                "card reader or the network folder).\n",
                OnDisk(content->GetURI().AsString()).AsCharPtr(), RefusalInPlayersWords(content->GetReadFailure()),
                content->GetReadFailureText().AsCharPtr());
        return;
    }

    loaderServer_->AddEntityLoader(EntityLoader::Create());

    timeManager_ = Win32TimeManager::Create();
    if (!factoryManager_) factoryManager_ = FactoryManager::Create();
    entityManager_ = EntityManager::Create();
    globalAttrsManager_ = GlobalAttrsManager::Create();
    categoryManager_ = CategoryManager::Create();
    AttachManager(timeManager_.Get());
    AttachManager(factoryManager_.Get());
    AttachManager(entityManager_.Get());
    AttachManager(globalAttrsManager_.Get());
    AttachManager(categoryManager_.Get());

    RefPtr<GameTimeSource> gameTime = GameTimeSource::Create();
    timeManager_->AttachTimeSource(gameTime.Get());

    // From here on the game database slot holds a player's world.
    dbServer_->CloseGameDatabase();
}

void BaseGameFeatureUnit::OnDeactivate() {
    RemoveManager(factoryManager_.Get());
    RemoveManager(entityManager_.Get());
    RemoveManager(globalAttrsManager_.Get());
    RemoveManager(categoryManager_.Get());
    factoryManager_ = nullptr;
    entityManager_ = nullptr;
    globalAttrsManager_ = nullptr;
    categoryManager_ = nullptr;

    if (dbServer_) {
        dbServer_->CloseDatabases();
        dbServer_ = nullptr;
    }
    if (loaderServer_) {
        loaderServer_->Close();
        loaderServer_ = nullptr;
    }
    currentLevel_ = String();
    levelToSwitch_ = String();
    loadScreenShown_ = false;
    switchFrames_ = 0;

    // Deactivates the remaining manager, the time manager (and with it the time source).
    FeatureUnit::OnDeactivate();
    timeManager_ = nullptr;
}

// --- world life cycle -----------------------------------------------------------------

String BaseGameFeatureUnit::WorldPathOf(const RefPtr<UserProfile>& profile) {
    if (!profile) return String();
    // A profile name that cannot serve as a folder gives no location (reported there).
    return UserProfile::GetWorldDatabasePath(profile->GetName());
}

bool BaseGameFeatureUnit::NewGame(const String& levelName) {
    return NewGameFor(loaderServer_->GetCurrentProfile(), levelName);
}

bool BaseGameFeatureUnit::NewGameFor(const RefPtr<UserProfile>& profile, const String& levelName) {
    newGameRefusal_ = WorldRefusal();
    const String folder = profile ? UserProfile::GetProfileFolder(profile->GetName()) : String();
    if (folder.IsEmpty()) {
        Warning("BaseGameFeatureUnit::NewGame(): the profile has no usable folder!\n");
        newGameRefusal_.reason = "The player's name cannot name a folder";
        return false;
    }
    const String worldPath = folder + WorldFileName;
    String kept;
    if (!KeepReplacedWorld(*dbServer_, worldPath, kept)) {
        newGameRefusal_.reason = "The saved game there could not be kept under another name";
        return false;
    }
    // A write, sync or read the disk refused once says nothing about the next: the new
    // world is made once more, as a refused save is tried again.
    for (int32_t attempt = 1; attempt <= 2; attempt++) {
        if (MakeNewWorld(folder, worldPath)) {
            newGameRefusal_ = WorldRefusal();
            SetCurrentLevel(levelName);
            SetupWorldFromCurrentLevel();
            return true;
        }
        // Whatever half-made world is there goes (a later start would take it for a saved
        // game).
        if (dbServer_->HasGameDatabase()) dbServer_->CloseGameDatabase();
        dbServer_->DeleteGameDatabase(worldPath);
        if (attempt == 1) {
            Warning("No new game could be made in '%s': %s; it is made once more.\n", OnDisk(folder).AsCharPtr(),
                    newGameRefusal_.reason.AsCharPtr());
        }
    }
    // A saved game it replaced takes its place again.
    if (!kept.IsEmpty()) PutBackReplacedWorld(*dbServer_, kept, worldPath);
    return false;
}

bool BaseGameFeatureUnit::MakeNewWorld(const String& folder, const String& worldPath) {
    // A read of the new world's file refused since it was opened (also at the open). One
    // the content refused earlier is not the making's: the level load tells it.
    const auto refusedRead = [this] {
        const RefPtr<Db::Database>& file =
            dbServer_->HasGameDatabase() ? dbServer_->GetGameDatabase() : dbServer_->GetRefusedGameDatabase();
        return file.IsValid() && file->GetReadFailure() != Db::Database::FileFailure::NoFailure ? file
                                                                                                : RefPtr<Db::Database>();
    };
    bool made = dbServer_->NewGameDatabase(folder, worldPath);
    if (made) {
        BeginWorldSession(true);
        globalAttrsManager_->LoadAttributes();
        made = !refusedRead().IsValid();
    }
    if (made) return true;
    // Why, in the player's words: the copy of the template (made first, and its refusal
    // noted afresh by every copy), else what the new world's file refused.
    IO::IoServer* io = IO::IoServer::Instance();
    const RefPtr<Db::Database> unread = refusedRead();
    const RefPtr<Db::Database>& world = dbServer_->GetGameDatabase();
    Db::Database::FileFailure kind = Db::Database::FileFailure::Other;
    String detail;
    if (io->GetLastCopyRefusal() == IO::IoServer::CopyRefusal::Target) {
        const int error = io->GetLastCopyError();
        kind = FailureOfSystemError(error);
        detail.Format("'%s' could not be written: %s", OnDisk(worldPath).AsCharPtr(),
                      error != 0 ? std::strerror(error) : "no reason given");
    } else if (io->GetLastCopyRefusal() == IO::IoServer::CopyRefusal::SourceRead) {
        kind = Db::Database::FileFailure::DiskError;
        detail.Format("the game's content '%s' could not be read", OnDisk(GameTemplatePath).AsCharPtr());
    } else if (unread.IsValid()) {
        kind = unread->GetReadFailure();
        detail.Format("'%s' could not be read: %s", OnDisk(unread->GetURI().AsString()).AsCharPtr(),
                      unread->GetReadFailureText().AsCharPtr());
    } else if (world.IsValid() && world->GetWriteFailure() != Db::Database::FileFailure::NoFailure) {
        // A sync refused at the stamp's commit is the disk's error: the half-made world goes.
        kind = world->GetWriteFailure() == Db::Database::FileFailure::NotSynced ? Db::Database::FileFailure::DiskError
                                                                                : world->GetWriteFailure();
        detail.Format("'%s' could not be written: %s", OnDisk(world->GetURI().AsString()).AsCharPtr(),
                      world->GetWriteFailureText().AsCharPtr());
    } else {
        detail.Format("'%s' could not be made", OnDisk(worldPath).AsCharPtr());
    }
    newGameRefusal_.reason.Format("%s (%s)", RefusalInPlayersWords(kind), detail.AsCharPtr());
    newGameRefusal_.advice = AdviceFor(kind);
    return false;
}

bool BaseGameFeatureUnit::LoadLevel(const String& levelName) {
    const RefPtr<UserProfile>& profile = loaderServer_->GetCurrentProfile();
    const String folder = profile ? UserProfile::GetProfileFolder(profile->GetName()) : String();
    if (!folder.IsEmpty()) {
        const String worldPath = folder + WorldFileName;
        String kept;
        if (!KeepReplacedWorld(*dbServer_, worldPath, kept)) return false;
        dbServer_->NewGameDatabase(folder, worldPath);
    }
    // A world that could not be made leaves nothing to load the level into.
    if (!dbServer_->HasGameDatabase()) {
        Warning("BaseGameFeatureUnit::LoadLevel(%s): no world could be made for the current profile!\n",
                levelName.AsCharPtr());
        return false;
    }
    BeginWorldSession(!folder.IsEmpty());
    globalAttrsManager_->LoadAttributes();
    SetCurrentLevel(levelName);
    SetupWorldFromCurrentLevel();
    return true;
}

namespace {

// What the player can do about a saved game the disk would not read, or write.
const char* const UnreadableAdvice =
    "It is left as it is; the disk refused to read it, twice. Check the disk (its cable, the card reader or the network "
    "folder)";
const char* const DiskErrorAdvice =
    "It is left as it is; the disk reported an error on a write, twice. Check the disk (its cable, the card reader or "
    "the network folder)";

// A check's finding ("it is in use: ...") as said of the player's saved game.
String AboutTheSavedGame(const String& world, const String& finding) {
    String about;
    if (std::strncmp(finding.AsCharPtr(), "it ", 3) == 0) {
        about.Format("its saved game '%s' %s", world.AsCharPtr(), finding.ExtractToEnd(3).AsCharPtr());
    } else {
        about.Format("its saved game '%s' cannot be opened: %s", world.AsCharPtr(), finding.AsCharPtr());
    }
    return about;
}

// What the disk refused twice at the start: a read, or a write (with an error).
enum class DiskRefused { Read, Write };

// The start's box for a saved game the disk would not read (or write), twice; `asFound`,
// when not empty, is the copy of it as found, which stays.
String UnreadableAtStart(const String& world, const String& finding, const String& asFound,
                         DiskRefused refused = DiskRefused::Read) {
    const bool read = refused == DiskRefused::Read;
    String told;
    told.Format("The saved game '%s' is not opened: %s, and again when it was %s once more.\nIt is left as it is: "
                "nothing was set aside or replaced. The game ends; start it again once the disk %s (check its "
                "cable, the card reader or the network folder).\n",
                world.AsCharPtr(), finding.AsCharPtr(), read ? "read" : "tried", read ? "reads" : "works");
    if (!asFound.IsEmpty()) {
        String copy;
        copy.Format("A copy of it as it was found, with the journal that lay beside it, is kept as '%s'.\n",
                    OnDisk(asFound).AsCharPtr());
        told.Append(copy);
    }
    return told;
}

}  // namespace

bool BaseGameFeatureUnit::SetAsideWorld(const String& worldPath, const Db::DbServer::WorldCheck& check,
                                        const String& asFound) {
    const char* kind = check.state == Db::DbServer::WorldState::OtherBuild ? Db::DbServer::SetAsideKind::OldVersion
                                                                            : Db::DbServer::SetAsideKind::Damaged;
    const String world = OnDisk(worldPath);
    const String kept = dbServer_->SetAsideGameDatabase(worldPath, kind);
    // One box says all of it: a player who starts the game from a desktop sees no terminal,
    // and would otherwise find the progress gone without a word of where it went.
    String told;
    told.Format("The saved game '%s' cannot be used: %s.\n", world.AsCharPtr(), check.reason.AsCharPtr());
    String part;
    if (!kept.IsEmpty()) {
        // A journal kept with it belongs to it: restored together, or the file is not whole.
        part.Format("It is kept as '%s' and a new game starts.\nTo get it back, %s.\n", OnDisk(kept).AsCharPtr(),
                    QuitAndRename(KeptCopyBack(*dbServer_, kept, world)).AsCharPtr());
    } else {
        part = "It could not be kept under another name: it is left as it is, and no new game starts in its place.\n";
    }
    told.Append(part);
    if (!asFound.IsEmpty()) {
        // Played back into the world, the journal (or log) left it unusable: it may well
        // belong to another file, and the world as found is the player's way back.
        String carried;
        for (const char* suffix : Db::DbServer::CarriedFiles) {
            if (dbServer_->DatabaseFileExists(asFound + suffix)) carried = OnDisk(asFound) + suffix;
        }
        part.Format("It had a journal beside it, which SQLite played back into it when it was opened. The saved game "
                    "as it was found before that is kept as '%s', the journal as '%s'.\nThe journal may belong to "
                    "another file: to get the saved game back as it was found, %s, without the journal.\n",
                    OnDisk(asFound).AsCharPtr(), carried.AsCharPtr(),
                    QuitAndRename(RenameOf(OnDisk(asFound), world)).AsCharPtr());
        told.Append(part);
    }
    if (kept.IsEmpty()) {
        // Nothing may start in its place: the caller refuses the world with this box.
        refusal_.reason.Format("its saved game '%s' cannot be used (%s) and could not be kept under another name",
                               world.AsCharPtr(), check.reason.AsCharPtr());
        refusal_.advice = "Move the saved game away, or rename it, while the game is not running";
        refusal_.atStart = told + "The game ends; start it again once the saved game has been moved away.\n";
        return false;
    }
    Confirm("%s", told.AsCharPtr());
    return true;
}

bool BaseGameFeatureUnit::OpenWorld(const String& worldPath) {
    if (dbServer_->HasGameDatabase()) dbServer_->CloseGameDatabase();
    const bool opened = dbServer_->OpenGameDatabase(worldPath);
    BeginWorldSession(false);
    globalAttrsManager_->LoadAttributes();
    return opened && !RefusedReadSinceOpen();
}

BaseGameFeatureUnit::SavedWorld BaseGameFeatureUnit::RefuseWorld(const String& player, const String& reason,
                                                                 const char* advice, const String& atStart) {
    // The saved game is left as it is and the caller decides: the start ends the game after
    // one box, a player chosen while another plays is not taken.
    refusal_.reason = reason;
    refusal_.advice = advice;
    refusal_.atStart = atStart;
    Warning("BaseGameFeatureUnit: the saved game of the profile '%s' is not opened: %s.\n", player.AsCharPtr(),
            reason.AsCharPtr());
    return SavedWorld::Refused;
}

bool BaseGameFeatureUnit::CopyWorldAsFound(const String& worldPath, const String& player,
                                           Db::DbServer::KeptCopy& asFound) {
    // The check's open plays a journal or log found beside the world into it, whoever
    // wrote it (a kept copy renamed back beside an old journal is not the journal's file):
    // the world as found is kept until the result has been found sound.
    asFound = dbServer_->KeepWorldAsFound(worldPath);
    const String world = OnDisk(worldPath);
    if (asFound.readRefused) {
        // No lack of room: the disk failed to read the world or its journal, twice.
        const String finding = "has a journal beside it, which opening it would play back into it, and it could not "
                               "be read to keep a copy of it as it is (the disk refused a read)";
        RefuseWorld(player, AboutTheSavedGame(world, "it " + finding), UnreadableAdvice,
                    UnreadableAtStart(world, "it " + finding, String()));
        return false;
    }
    if (asFound.needed && asFound.path.IsEmpty()) {
        // The copy's target refused it: the system's error tells a full disk from a disk
        // error or a folder that cannot be written.
        const IO::IoServer* io = IO::IoServer::Instance();
        const int error = io->GetLastCopyRefusal() == IO::IoServer::CopyRefusal::Target ? io->GetLastCopyError() : 0;
        const Db::Database::FileFailure kind = FailureOfSystemError(error != 0 ? error : EIO);
        String finding;
        finding.Format("has a journal beside it, which opening it would play back into it, and no copy of it as it "
                       "is could be made: %s (%s)",
                       InTheMiddle(RefusalInPlayersWords(kind)).AsCharPtr(),
                       error != 0 ? std::strerror(error) : "no reason given");
        String atStart;
        atStart.Format("The saved game '%s' %s.\nIt is not opened. %s and start the game again.\n", world.AsCharPtr(),
                       finding.AsCharPtr(), AdviceFor(kind));
        RefuseWorld(player, AboutTheSavedGame(world, "it " + finding), AdviceFor(kind), atStart);
        return false;
    }
    return true;
}

BaseGameFeatureUnit::SavedWorld BaseGameFeatureUnit::AnswerWorldCheck(const String& worldPath, const String& player,
                                                                      const Db::DbServer::WorldCheck& check,
                                                                      const String& asFound) {
    const String world = OnDisk(worldPath);
    String atStart;
    switch (check.state) {
        case Db::DbServer::WorldState::Usable:
            return ReadWorldForTheGame(worldPath, player, asFound);
        case Db::DbServer::WorldState::Missing:
            if (!TellWhatWasLeftBeside(*dbServer_, worldPath, true, atStart)) {
                return RefuseWorld(player, AboutTheSavedGame(world, "it is missing, and its journal lies there alone"),
                                   "Move the journal away", atStart);
            }
            return SavedWorld::Missing;
        case Db::DbServer::WorldState::NotRegularFile:
            atStart.Format("The saved game of the player '%s' cannot be opened: %s.\nMove it away and start the game "
                           "again.\n",
                           player.AsCharPtr(), check.reason.AsCharPtr());
            return RefuseWorld(player, check.reason, "Move it away", atStart);
        case Db::DbServer::WorldState::Busy:
            // Never set aside: nothing is wrong with it, and the other holder may still save.
            atStart.Format("The saved game '%s' is not opened: %s.\nClose the other copy of the game (or the program "
                           "that holds the file) and start the game again.\n",
                           world.AsCharPtr(), check.reason.AsCharPtr());
            return RefuseWorld(player, AboutTheSavedGame(world, check.reason),
                               "Close the other copy of the game (or the program that holds the file)", atStart);
        case Db::DbServer::WorldState::Unwritable:
            return RefuseUnwritableWorld(worldPath, player, check, asFound);
        case Db::DbServer::WorldState::Unreadable:
            // A disk that fails to read is no damage: set aside, the saved game would be lost
            // to the player in all but name. It is left as it is.
            return RefuseWorld(player, AboutTheSavedGame(world, check.reason), UnreadableAdvice,
                               UnreadableAtStart(world, check.reason, asFound));
        case Db::DbServer::WorldState::Damaged:
        case Db::DbServer::WorldState::OtherBuild:
            // Not thrown away: the player (or a developer) can still get it back.
            if (!SetAsideWorld(worldPath, check, asFound)) return SavedWorld::Refused;
            return SavedWorld::Missing;
    }
    return SavedWorld::Refused;  // not reached: every state is answered above
}

BaseGameFeatureUnit::SavedWorld BaseGameFeatureUnit::RefuseUnwritableWorld(const String& worldPath,
                                                                           const String& player,
                                                                           const Db::DbServer::WorldCheck& check,
                                                                           const String& asFound) {
    // Nothing is wrong with it, and no other copy needs to close: the player can only be
    // told to make room on the disk, to check the disk, or which files to give back to the
    // user who plays.
    const String world = OnDisk(worldPath);
    String atStart;
    if (check.diskFull) {
        atStart.Format("The saved game '%s' of the player '%s' is not opened: %s.\nMake room on the disk and start "
                       "the game again.\n",
                       world.AsCharPtr(), player.AsCharPtr(), check.reason.AsCharPtr());
        return RefuseWorld(player, AboutTheSavedGame(world, check.reason), "Make room on the disk", atStart);
    }
    if (check.diskError) {
        // No lack of permission: the disk failed, twice.
        return RefuseWorld(player, AboutTheSavedGame(world, check.reason), DiskErrorAdvice,
                           UnreadableAtStart(world, check.reason, asFound, DiskRefused::Write));
    }
    String files = UnwritablePlayerFiles(player);
    if (files.IsEmpty()) files = "'" + world + "'";
    atStart.Format("The files of the player '%s' cannot be written, so the game cannot save: %s.\nThe saved game '%s' "
                   "is not opened: %s.\nMake them writable for the user who plays and start the game again.\n",
                   player.AsCharPtr(), files.AsCharPtr(), world.AsCharPtr(), check.reason.AsCharPtr());
    return RefuseWorld(player, AboutTheSavedGame(world, check.reason) + "; the files that cannot be written: " + files,
                       "Make them writable for the user who plays", atStart);
}

bool BaseGameFeatureUnit::OpenWorldForTheGame(const String& worldPath, String& unusable) {
    CleanupWorld();
    if (!OpenWorld(worldPath)) return false;
    unusable = categoryManager_->FindUnloadableTable();
    if (unusable.IsEmpty() && categoryManager_->CountLevelRows(MenuLevel) != 1) {
        unusable.Format("it does not hold the level '%s' exactly once", MenuLevel);
    }
    return !RefusedReadSinceOpen();
}

BaseGameFeatureUnit::SavedWorld BaseGameFeatureUnit::RefuseUnreadableContent(const String& player,
                                                                             const String& worldPath,
                                                                             const RefPtr<Db::Database>& content) {
    // Its note stays until the game ends, and the saved game is left as it is.
    if (dbServer_->HasGameDatabase()) dbServer_->CloseGameDatabase();
    const String file = OnDisk(content->GetURI().AsString());
    const String failure = content->GetReadFailureText();
    String reason;
    reason.Format("the game's content '%s' could not be read (%s)", file.AsCharPtr(), failure.AsCharPtr());
    String atStart;
    atStart.Format("The game's content '%s' could not be read (%s).\nThe game ends; the saved game '%s' keeps its last "
                   "save. Start the game again once the disk works.\n",
                   file.AsCharPtr(), failure.AsCharPtr(), OnDisk(worldPath).AsCharPtr());
    return RefuseWorld(player, reason, "Start the game again once the disk works", atStart);
}

BaseGameFeatureUnit::SavedWorld BaseGameFeatureUnit::ReadWorldForTheGame(const String& worldPath, const String& player,
                                                                         const String& asFound) {
    // What the table objects read here the check has just read soundly: a read the disk
    // refuses now is no damage either, and the world is opened once more.
    const String world = OnDisk(worldPath);
    Db::DbServer::WorldCheck unusable;
    for (int32_t attempt = 1; !OpenWorldForTheGame(worldPath, unusable.reason); attempt++) {
        const RefPtr<Db::Database> refused = RefusedReadSinceOpen();
        if (refused.IsValid() && refused.Get() == dbServer_->GetStaticDatabase().Get()) {
            return RefuseUnreadableContent(player, worldPath, refused);
        }
        String reason;
        reason.Format("it could not be read (found when reading it for the game: %s)",
                      refused.IsValid() ? refused->GetReadFailureText().AsCharPtr() : "it did not open");
        // Closed unsaved: what was read of it is not the game.
        if (dbServer_->HasGameDatabase()) dbServer_->CloseGameDatabase();
        if (attempt == 2) {
            return RefuseWorld(player, AboutTheSavedGame(world, reason), UnreadableAdvice,
                               UnreadableAtStart(world, reason, asFound));
        }
    }
    // Sound as a database, but not as a world this game can be started in: damaged too.
    if (!unusable.reason.IsEmpty()) {
        unusable.state = Db::DbServer::WorldState::Damaged;
        if (!SetAsideWorld(worldPath, unusable, asFound)) return SavedWorld::Refused;
        return SavedWorld::Missing;
    }
    dbServer_->DiscardWorldCopy(asFound);
    ForgetMissingLevels();
    return SavedWorld::Opened;
}

BaseGameFeatureUnit::SavedWorld BaseGameFeatureUnit::OpenSavedWorld(const RefPtr<UserProfile>& profile) {
    refusal_ = WorldRefusal();
    newGameRefusal_ = WorldRefusal();
    const String worldPath = WorldPathOf(profile);
    if (worldPath.IsEmpty()) {
        Warning("BaseGameFeatureUnit: the profile has no usable folder!\n");
        refusal_.reason = "its name cannot name a folder";
        return SavedWorld::Refused;
    }
    const String player = profile->GetName();
    // The check closes the open world; what it holds is saved first.
    if (dbServer_->HasGameDatabase()) CleanupWorld();
    Db::DbServer::KeptCopy asFound;
    if (!CopyWorldAsFound(worldPath, player, asFound)) return SavedWorld::Refused;
    const Db::DbServer::WorldCheck check = dbServer_->InspectGameDatabase(worldPath);
    // Neither set aside nor opened: the world was not changed (a busy or unwritable world
    // is not played back into), so the copy is the same. One the disk could not read, or
    // write, may have been played back in part: its copy stays, the world as found (a later
    // start with the same journal beside the world takes it up again).
    if (check.state != Db::DbServer::WorldState::Usable && check.state != Db::DbServer::WorldState::Damaged &&
        check.state != Db::DbServer::WorldState::OtherBuild && check.state != Db::DbServer::WorldState::Unreadable &&
        !check.diskError) {
        dbServer_->DiscardWorldCopy(asFound.path);
    }
    return AnswerWorldCheck(worldPath, player, check, asFound.path);
}

void BaseGameFeatureUnit::ForgetMissingLevels() {
    // A level that the world no longer holds (a world saved while switching to a level
    // that does not exist, or content that dropped it) would end the game when the player
    // continues: the game starts at the start level instead.
    const Attr::AttrId levels[] = {Attr::CurrentLevel, Attr::PreviousLevel};
    for (const Attr::AttrId& id : levels) {
        if (!globalAttrsManager_->HasAttr(id)) continue;
        const String level = globalAttrsManager_->GetString(id);
        if (level.IsEmpty() || level == MenuLevel || level == CreditsLevel || categoryManager_->LevelExists(level)) {
            continue;
        }
        Warning("The saved game names the level '%s', which does not exist; the game starts at the start level "
                "instead.\n",
                level.AsCharPtr());
        globalAttrsManager_->SetString(id, String());
    }
}

bool BaseGameFeatureUnit::LoadProfileWorld() {
    if (OpenProfileWorld()) return true;
    EndOnRefusedWorld();
    return false;
}

bool BaseGameFeatureUnit::LoadChosenProfileWorld() { return OpenProfileWorld(); }

void BaseGameFeatureUnit::EndOnRefusedWorld() {
    // Without its world the game cannot be played: it ends in order once the player has
    // read why. (No new game that could not be made leaves a refusal: its caller tells.)
    if (refusal_.atStart.IsEmpty()) return;
    Confirm("%s", refusal_.atStart.AsCharPtr());
    StopTheGame();
}

bool BaseGameFeatureUnit::OpenProfileWorld() {
    const RefPtr<UserProfile>& profile = loaderServer_->GetCurrentProfile();
    const SavedWorld opened = OpenSavedWorld(profile);
    if (opened == SavedWorld::Refused) return false;
    if (opened == SavedWorld::Missing) return NewGameFor(profile, MenuLevel);
    const String savedLevel = GetCurrentLevel();
    if (!savedLevel.IsEmpty() && savedLevel != MenuLevel && savedLevel != CreditsLevel) {
        globalAttrsManager_->SetString(Attr::PreviousLevel, savedLevel);
    }
    SetCurrentLevel(MenuLevel);
    SetupWorldFromCurrentLevel();
    return true;
}

RefPtr<UserProfile> BaseGameFeatureUnit::StartingProfile() const {
    // The loader server's choice at start: the oldest profile folder whose profile has
    // "default" set, else the fallback profile.
    const Array<String> folders = ListUserFolders();
    for (int32_t i = 0; i < folders.Size(); i++) {
        RefPtr<UserProfile> profile = loaderServer_->CreateUserProfile();
        if (!profile->SetName(folders[i])) continue;
        if (!profile->Load(String())) continue;
        const Variant& flag = profile->GetAttr("default");
        if (flag.GetType() == Variant::Bool && flag.GetBool()) return profile;
    }
    RefPtr<UserProfile> fallback = loaderServer_->CreateUserProfile();
    fallback->SetName(LoaderServer::FallbackProfileName);
    return fallback;
}

bool BaseGameFeatureUnit::ContinueGame() {
    const RefPtr<UserProfile> profile = StartingProfile();
    const SavedWorld opened = OpenSavedWorld(profile);
    if (opened == SavedWorld::Refused) {
        EndOnRefusedWorld();
        return false;
    }
    if (opened == SavedWorld::Missing) {
        // The profile asked for gets the new game, whichever profile is current.
        Print("BaseGameFeatureUnit::ContinueGame(): profile '%s' has no world; a new game starts.\n",
              profile->GetName().AsCharPtr());
        return NewGameFor(profile, MenuLevel);
    }
    const String savedLevel = GetCurrentLevel();
    if (!savedLevel.IsEmpty() && savedLevel != MenuLevel) {
        globalAttrsManager_->SetString(Attr::PreviousLevel, savedLevel);
    }
    SetCurrentLevel(MenuLevel);
    SetupWorldFromCurrentLevel();
    return true;
}

namespace {

/// Whether the save's transaction is still whole: open, and nothing refused so far. After a
/// refusal the database refuses every further statement and the commit itself; this only
/// spares the save's remaining writers their work.
bool SaveStillWhole(const RefPtr<Db::Database>& world) {
    return world->GetWriteFailure() == Db::Database::FileFailure::NoFailure && world->InTransaction();
}

String FileOf(const RefPtr<Db::Database>& world) {
    return world->GetURI().LocalPath().IsEmpty() ? world->GetURI().AsString() : world->GetURI().LocalPath();
}

}  // namespace

void BaseGameFeatureUnit::BeginWorldSession(bool newGame) {
    toldOfRefusedSave_ = false;
    worldUnreadable_ = false;
    worldNeverSaved_ = newGame;
    levelsLeftUnwritten_.Clear();
}

const char* BaseGameFeatureUnit::WhatTheFileKeeps() const {
    return worldNeverSaved_ ? "holds the new game only as it began" : "keeps its last save";
}

bool BaseGameFeatureUnit::SaveWorldWhole(const std::function<bool()>& write, RefusedSave meaning,
                                         const std::function<void()>& beforeRepeat) {
    const RefPtr<Db::Database> world = dbServer_->GetGameDatabase();
    if (worldUnreadable_ || RefusedReadSinceOpen()) {
        // What the managers hold now is not the game: the file stays as it is.
        StopOnUnreadableWorld(String());
        Warning("The world '%s' is not saved: it could not be read; it %s.\n", FileOf(world).AsCharPtr(),
                WhatTheFileKeeps());
        return false;
    }
    const SaveAttempts attempts = AttemptSave(world, write, beforeRepeat);
    if (attempts.saved) return true;
    TellRefusedSave(FileOf(world), attempts, meaning);
    return false;
}

BaseGameFeatureUnit::SaveAttempts BaseGameFeatureUnit::AttemptSave(const RefPtr<Db::Database>& world,
                                                                   const std::function<bool()>& write,
                                                                   const std::function<void()>& beforeRepeat) {
    SaveAttempts attempts;
    const auto note = [&] {
        attempts.failure = world->GetWriteFailure();
        attempts.reason = world->GetWriteFailureText();
    };
    if (world->InTransaction()) {
        world->ClearWriteFailure();
        attempts.saved = write();  // a caller's transaction: the caller commits or rolls back
        note();
        return attempts;
    }
    for (int32_t attempt = 1; attempt <= 2 && !attempts.saved; attempt++) {
        if (attempt == 2) {
            if (!beforeRepeat) break;
            Warning("The world '%s' was not saved (%s); the save is tried once more.\n", FileOf(world).AsCharPtr(),
                    attempts.reason.AsCharPtr());
            // Once a commit was refused at a sync, what the file holds is not known until a
            // save reaches it.
            if (attempts.failure == Db::Database::FileFailure::NotSynced) attempts.unconfirmed = attempts.reason;
            beforeRepeat();
        }
        world->ClearWriteFailure();
        if (!world->BeginTransaction()) {
            note();
            continue;
        }
        // The rows of a level left unwritten go first: the loaded level's rows are newer.
        const bool levelsLeft = WriteLevelsLeft(world);
        attempts.saved = write() && levelsLeft && world->EndTransaction();  // never commits a refused save
        if (!attempts.saved) world->RollbackTransaction();  // the table objects follow the file again
        // What the save wrote is forgotten only now that the file holds it; rolled back,
        // the next save writes it again.
        if (CategoryManager::HasInstance()) CategoryManager::Instance()->EndCallerSave(attempts.saved);
        if (attempts.saved) {
            levelsLeftUnwritten_.Clear();
            worldNeverSaved_ = false;
        }
        note();
    }
    return attempts;
}

bool BaseGameFeatureUnit::WriteLevelsLeft(const RefPtr<Db::Database>& world) {
    for (int32_t i = 0; i < levelsLeftUnwritten_.Size(); i++) {
        if (!SaveStillWhole(world) || !levelsLeftUnwritten_[i]->CommitChanges(false)) return false;
    }
    return true;
}

void BaseGameFeatureUnit::KeepLevelLeftUnwritten() {
    if (!categoryManager_) return;
    for (int32_t i = 0; i < categoryManager_->GetNumCategories(); i++) {
        const RefPtr<Db::Dataset>& rows = categoryManager_->GetCategoryByIndex(i).instances;
        if (rows.IsValid() && levelsLeftUnwritten_.FindIndex(rows) == -1) levelsLeftUnwritten_.Append(rows);
    }
}

void BaseGameFeatureUnit::TellRefusedSave(const String& file, const SaveAttempts& attempts, RefusedSave meaning) {
    const bool lastUnconfirmed = attempts.failure == Db::Database::FileFailure::NotSynced;
    const bool firstUnconfirmed = !attempts.unconfirmed.IsEmpty();
    // Why, as the disk answered, and what the file holds now: its last save, or for a world
    // no save has reached yet the new game as it began; either or this save when a commit
    // was not confirmed.
    const String why = RefusalWords::WhySaveWasRefused(attempts.failure, attempts.reason, attempts.unconfirmed);
    const String holds = RefusalWords::WhatTheSavedGameHolds(file, firstUnconfirmed, lastUnconfirmed, worldNeverSaved_);
    const bool lastSaveKept = !firstUnconfirmed && !lastUnconfirmed;
    Warning("The world '%s' was not saved: %s; it %s.\n", file.AsCharPtr(), why.AsCharPtr(),
            lastSaveKept ? WhatTheFileKeeps() : "may hold this save or what it held before");
    switch (meaning) {
        case RefusedSave::TriedAgain:
            if (toldOfRefusedSave_) break;
            toldOfRefusedSave_ = true;
            Confirm("The game could not be saved. %s.\n%s; the game tries again at the next save.\n", why.AsCharPtr(),
                    holds.AsCharPtr());
            break;
        case RefusedSave::SwitchHeld:
            // Told every time: the player asked to go elsewhere and stays.
            Confirm("The game could not be saved. %s.\n%s. You stay here, with everything done since then; the game "
                    "saves again when you next leave this place or close the game.\n",
                    why.AsCharPtr(), holds.AsCharPtr());
            break;
        case RefusedSave::MenuHeld:
            // With a disk that stays full every switch is held: this is the way out of the game.
            if (Ask("The game could not be saved. %s.\n%s. You stay here, with everything done since then; the game "
                    "saves again when you next leave this place or close the game.\n\nOr leave the game now, "
                    "without saving? What was done since %s is lost.\n",
                    why.AsCharPtr(), holds.AsCharPtr(), RefusalWords::SinceWhat(worldNeverSaved_))) {
                Warning("The player leaves the game without saving; '%s' %s.\n", file.AsCharPtr(),
                        WhatTheFileKeeps());
                leavingUnsaved_ = true;
                StopTheGame();
            }
            break;
        case RefusedSave::Lost:
            Confirm("The game could not be saved. %s.\n%s: what was done since then %s.\n", why.AsCharPtr(),
                    holds.AsCharPtr(), lastSaveKept ? "is lost" : "may be lost");
            break;
        case RefusedSave::NothingLost:
            if (lastSaveKept) {
                Confirm("The game could not be saved. %s.\n%s, made when you came to the main menu: nothing is "
                        "lost.\n",
                        why.AsCharPtr(), holds.AsCharPtr());
            } else {
                Confirm("The game could not be saved. %s.\n%s.\n", why.AsCharPtr(), holds.AsCharPtr());
            }
            break;
        case RefusedSave::LastSaveKept:
            Confirm("The game could not be saved. %s.\n%s.\n", why.AsCharPtr(), holds.AsCharPtr());
            break;
    }
}

bool BaseGameFeatureUnit::SaveGame() { return SaveKeepingLevel(RefusedSave::TriedAgain); }

bool BaseGameFeatureUnit::SaveKeepingLevel(RefusedSave meaning) {
    if (!dbServer_ || !dbServer_->HasGameDatabase()) {
        Warning("BaseGameFeatureUnit::SaveGame(): no world is open!\n");
        return false;
    }
    // The level stays loaded: the managers and properties write their state without the
    // clean-up of a level that is left (an emptied inventory, silenced ambience, stopped
    // scripts would otherwise last until the next level load, and the emptied list would
    // be written by the next switch). The properties still write the state a saved level
    // starts from into their attributes; the running values come back after the write.
    Game::EntityAttrsSnapshot running;
    if (entityManager_) running.Take(entityManager_->GetEntities());
    const RefPtr<Db::Database> world = dbServer_->GetGameDatabase();
    const bool saved = SaveWorldWhole(
        [&] {
            // The managers' own tables (inventory, levels, clocks) are part of the same save.
            CallServer(&Game::GameServer::SaveKeepingLevel);
            return SaveStillWhole(world) && globalAttrsManager_->SaveAttributes() && SaveStillWhole(world) &&
                   categoryManager_->SaveInstances();
        },
        meaning,
        // Repeatable: the managers keep their state, and what the properties wrote into
        // the entities' attributes goes back to the running values first.
        [&] {
            running.Restore();
            if (entityManager_) running.Take(entityManager_->GetEntities());
        });
    running.Restore();
    return saved;
}

void BaseGameFeatureUnit::SetupWorldFromCurrentLevel() {
    const String level = GetCurrentLevel();
    Print("\nSwitch to level: %s\n", level.AsCharPtr());
    Print("BaseGameFeatureUnit::SetupWorldFromCurrentLevel() 1\n");
    if (!dbServer_->HasGameDatabase()) {
        Warning("BaseGameFeatureUnit: no world is open; level '%s' is not loaded!\n", level.AsCharPtr());
        return;
    }
    // A read the file refused since the world was opened (a disk that fails, a journal that
    // cannot be played back) leaves the level and the managers without what they read:
    // told, and the game ends.
    const bool loaded = loaderServer_->LoadLevel(level) && !RefusedReadSinceOpen();
    levelLoads_++;
    if (!loaded) {
        StopOnUnreadableWorld(level);
        return;
    }
    Print("\nLevel loaded!\n");
    CallServer(&Game::GameServer::Load);
    if (RefusedReadSinceOpen()) StopOnUnreadableWorld(level);
}

RefPtr<Db::Database> BaseGameFeatureUnit::RefusedReadSinceOpen() const {
    const RefPtr<Db::Database>& world =
        dbServer_->HasGameDatabase() ? dbServer_->GetGameDatabase() : dbServer_->GetRefusedGameDatabase();
    if (world.IsValid() && world->GetReadFailure() != Db::Database::FileFailure::NoFailure) return world;
    // The content is read as the levels load, and opened once: a read it refused since
    // leaves the managers as short of the game as one of the world.
    const RefPtr<Db::Database>& content = dbServer_->GetStaticDatabase();
    if (content.IsValid() && content->GetReadFailure() != Db::Database::FileFailure::NoFailure) return content;
    return RefPtr<Db::Database>();
}

void BaseGameFeatureUnit::StopOnUnreadableWorld(const String& levelName) {
    if (worldUnreadable_) return;  // told already
    worldUnreadable_ = true;
    RefPtr<Db::Database> refused = RefusedReadSinceOpen();
    if (!refused.IsValid()) {
        refused = dbServer_->HasGameDatabase() ? dbServer_->GetGameDatabase() : dbServer_->GetRefusedGameDatabase();
    }
    const bool content = refused.IsValid() && refused.Get() == dbServer_->GetStaticDatabase().Get();
    const String file = refused.IsValid() ? FileOf(refused) : String("(none open)");
    const String text = refused.IsValid() ? refused->GetReadFailureText() : String();
    const String reason = text.IsEmpty() ? String("no reason given") : text;
    const String when = levelName.IsEmpty() ? String() : " while the place '" + levelName + "' was loading";
    Confirm("%s '%s' could not be read%s. %s (%s).\nThe game ends; the saved game %s. Start the game again once the "
            "disk works.\n",
            content ? "The game's content" : "The saved game", file.AsCharPtr(), when.AsCharPtr(),
            RefusalInPlayersWords(refused.IsValid() ? refused->GetReadFailure() : Db::Database::FileFailure::Other),
            reason.AsCharPtr(), WhatTheFileKeeps());
    StopTheGame();
}

void BaseGameFeatureUnit::CleanupWorld() { SaveAndUnload(RefusedSave::Lost); }

bool BaseGameFeatureUnit::SaveAndUnload(RefusedSave meaning) {
    bool saved = false;
    if (dbServer_ && dbServer_->HasGameDatabase() && leavingUnsaved_) {
        Warning("The world '%s' is not saved: the player left the game without saving; it %s.\n",
                FileOf(dbServer_->GetGameDatabase()).AsCharPtr(), WhatTheFileKeeps());
    } else if (dbServer_ && dbServer_->HasGameDatabase()) {
        // Left from the main menu, a refusal loses something only when the player did
        // something since the last save: known only when that save came with the switch to
        // the menu and no level was loaded since.
        if (meaning == RefusedSave::Lost && GetCurrentLevel() == MenuLevel) {
            if (savedMenuLoad_ != levelLoads_) {
                meaning = RefusedSave::LastSaveKept;
            } else if (savedMenuGlobals_ == globalAttrsManager_->GetChangeCount()) {
                meaning = RefusedSave::NothingLost;
            }
            // Otherwise the save had something to write (a game mode changed in the
            // options): it is lost.
        }
        // One save, the managers' own tables with it: all of it reaches the file, or none
        // (the player is told).
        const RefPtr<Db::Database> world = dbServer_->GetGameDatabase();
        saved = SaveWorldWhole(
            [&] {
                CallServer(&Game::GameServer::Save);
                const String level = GetCurrentLevel();
                if (level != CreditsLevel && level != MenuLevel) {
                    globalAttrsManager_->SetString(Attr::PreviousLevel, level);
                    // A world saved during a switch resumes at the level being switched to,
                    // when the world holds that level.
                    if (!levelToSwitch_.IsEmpty() && categoryManager_->LevelExists(levelToSwitch_)) {
                        globalAttrsManager_->SetString(Attr::CurrentLevel, levelToSwitch_);
                    }
                }
                const bool globals = SaveStillWhole(world) && globalAttrsManager_->SaveAttributes();
                entityManager_->OnSave();  // also the clean-up of the level that is left
                return globals && SaveStillWhole(world) && categoryManager_->SaveInstances();
            },
            meaning);
        // The level's rows hold the state it is left in, which no other save writes: the
        // next save of this world writes them.
        if (!saved) KeepLevelLeftUnwritten();
    }
    if (entityManager_) entityManager_->RemoveAllEntities();
    return saved;
}

// --- levels -------------------------------------------------------------------------------

void BaseGameFeatureUnit::SetCurrentLevel(const String& levelName) {
    globalAttrsManager_->SetString(Attr::CurrentLevel, levelName);
    currentLevel_ = levelName;
}

String BaseGameFeatureUnit::GetCurrentLevel() const {
    if (!globalAttrsManager_ || !globalAttrsManager_->HasAttr(Attr::CurrentLevel)) return String();
    return globalAttrsManager_->GetString(Attr::CurrentLevel);
}

String BaseGameFeatureUnit::GetPreviousLevel() const {
    if (!globalAttrsManager_ || !globalAttrsManager_->HasAttr(Attr::PreviousLevel)) return String();
    return globalAttrsManager_->GetString(Attr::PreviousLevel);
}

void BaseGameFeatureUnit::SetLevelToSwitch(const String& levelName) { levelToSwitch_ = levelName; }

void BaseGameFeatureUnit::OnAfterLoad() {
    FeatureUnit::OnAfterLoad();
    if (entityManager_) entityManager_->PrepareFrameListsForJoin();
}

void BaseGameFeatureUnit::OnEndFrame() {
    FeatureUnit::OnEndFrame();
    if (levelToSwitch_.IsEmpty()) return;
    if (!loadScreenShown_) {
        SendShowLoadScreen("Load", levelToSwitch_);
        loadScreenShown_ = true;
    }
    // The loading screen stays requested for at least three more frames before the old
    // level is torn down.
    if (switchFrames_ < SwitchWaitFrames || !IsLoadingViewReady()) {
        switchFrames_++;
        return;
    }
    const String target = levelToSwitch_;
    // Saved before anything of the level is torn down: refused, the switch is given up and
    // the player stays in the level as it is, so nothing of the session is lost (a level
    // loaded now would come from the file, which lacks it).
    const RefusedSave held = target == MenuLevel ? RefusedSave::MenuHeld : RefusedSave::SwitchHeld;
    if (!dbServer_->HasGameDatabase() || worldUnreadable_ || SaveKeepingLevel(held)) {
        // The file holds the session now: a refusal here costs at most the level to resume at.
        const bool savedWhole = SaveAndUnload(RefusedSave::TriedAgain);
        SetCurrentLevel(target);
        SetupWorldFromCurrentLevel();
        savedMenuLoad_ = savedWhole && target == MenuLevel ? levelLoads_ : -1;
        savedMenuGlobals_ = globalAttrsManager_ ? globalAttrsManager_->GetChangeCount() : -1;
    }
    levelToSwitch_ = String();
    SendShowLoadScreen("Clean", String());
    switchFrames_ = 0;
    loadScreenShown_ = false;
}

Game::Manager* BaseGameFeatureUnit::FindInterfaceManager() {
    Factory* factory = Factory::Instance();
    if (!Game::GameServer::HasInstance() || !factory->ClassExists(InterfaceManagerClass)) return nullptr;
    const Rtti* interfaceClass = factory->FindRtti(InterfaceManagerClass);
    const Array<RefPtr<FeatureUnit>>& units = Game::GameServer::Instance()->GetFeatureUnits();
    for (int32_t u = 0; u < units.Size(); u++) {
        const Array<RefPtr<Game::Manager>>& managers = units[u]->GetManagers();
        for (int32_t m = 0; m < managers.Size(); m++) {
            if (managers[m]->GetTypeRecord()->IsDerivedFrom(*interfaceClass)) return managers[m].Get();
        }
    }
    return nullptr;
}

void BaseGameFeatureUnit::SendShowLoadScreen(const char* mode, const String& levelName) {
    // Until the screens exist there is no receiver, and the switch goes ahead without a
    // loading screen.
    Game::Manager* interfaceManager = FindInterfaceManager();
    if (!interfaceManager) return;
    RefPtr<Q2DGameFeature::ShowLoadScreen> msg = Q2DGameFeature::ShowLoadScreen::Create();
    msg->mode = mode;
    msg->levelName = levelName;
    interfaceManager->HandleMessage(msg.Get());
}

bool BaseGameFeatureUnit::IsLoadingViewReady() const {
    // Without a receiver (the screens are not linked in) the switch goes ahead at once.
    auto* host = dynamic_cast<Game::LoadScreenHost*>(FindInterfaceManager());
    return !host || host->IsReadyForLevelSwitch();
}
