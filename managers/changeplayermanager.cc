#include "managers/changeplayermanager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/gameserver.h"
#include "game/globalattrsmanager.h"
#include "game/loaderserver.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/userprofile.h"
#include "io/fileatpath.h"
#include "io/ioserver.h"
#include "io/uri.h"
#include "render/coreaudio/messages/setvolumebycategory.h"
#include "render/coreaudio/soundmanager.h"
#include "scene2d/q2dgamefeatureunit.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(ChangePlayerManager, "CHAN", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(ChangePlayerManager)

namespace {

// Audio categories of the volume message.
constexpr int32_t MusicCategory = 0;
constexpr int32_t EffectCategory = 1;
constexpr int32_t AmbientCategory = 2;

const RefPtr<UserProfile>* CurrentProfile() {
    if (!LoaderServer::HasInstance()) return nullptr;
    const RefPtr<UserProfile>& profile = LoaderServer::Instance()->GetCurrentProfile();
    return profile ? &profile : nullptr;
}

// A new profile object: the loader server's when there is one.
RefPtr<UserProfile> NewProfile() {
    return LoaderServer::HasInstance() ? LoaderServer::Instance()->CreateUserProfile() : UserProfile::Create();
}

// The profile's int setting, or `fallback` when it holds none of that type.
int32_t IntSetting(const UserProfile& profile, const char* name, int32_t fallback) {
    return profile.FindInt(name).value_or(fallback);
}

// A slider level: 0 to 1; a whole number stands for itself.
float LevelSetting(const UserProfile& profile, const char* name, float fallback) {
    return profile.FindLevel(name).value_or(fallback);
}

String StringSetting(const UserProfile& profile, const char* name) {
    return profile.FindString(name).value_or(String());
}

// A path of the user folder as it lies on disk.
String OnDisk(const String& path) { return path.IsEmpty() ? String() : IO::URI(path).GetHostAndLocalPath(); }

// Removes everything inside the open folder `dir` (closed here), then nothing else. Links are
// removed themselves, never followed: only what lies in the folder goes.
void EmptyFolder(int dir) {
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(dir, name, 0) == 0) continue;
        const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub == -1) continue;
        EmptyFolder(sub);
        ::unlinkat(dir, name, AT_REMOVEDIR);
    }
    ::closedir(listing);
}

void ShowLoadScreen(const char* mode) {
    RefPtr<Q2DGameFeature::ShowLoadScreen> msg = Q2DGameFeature::ShowLoadScreen::Create();
    msg->mode = mode;
    Script::Partners::Send("InterfaceManager", msg.Get());
}

}  // namespace

ChangePlayerManager::ChangePlayerManager() { VANTRIS_CONSTRUCT_SINGLETON }

ChangePlayerManager::~ChangePlayerManager() { VANTRIS_DESTRUCT_SINGLETON }

void ChangePlayerManager::OnActivate() {
    Game::Manager::OnActivate();
    const String characters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    String lower = characters;
    lower.ToLower();
    allowedCharacters.Add("en", characters + lower);
    ApplyVolumes();
}

void ChangePlayerManager::OnDeactivate() {
    allowedCharacters.Clear();
    Game::Manager::OnDeactivate();
}

String ChangePlayerManager::ProfileName(int32_t number) {
    String name = ProfilePrefix;
    name.AppendInt(number);
    return name;
}

int32_t ChangePlayerManager::FolderNumber(const String& folderName) {
    const int32_t prefixLength = static_cast<int32_t>(sizeof("player_") - 1);
    if (folderName.Length() <= prefixLength || std::strncmp(folderName.AsCharPtr(), ProfilePrefix, prefixLength) != 0) {
        return -1;
    }
    const String digits = folderName.ExtractToEnd(prefixLength);
    const int32_t number = digits.AsInt();
    return number > 0 && String::FromInt(number) == digits ? number : -1;
}

int32_t ChangePlayerManager::GetPlayerIndex() const {
    const RefPtr<UserProfile>* profile = CurrentProfile();
    if (!profile || !(*profile)->HasAttr("nickname_index")) return -1;
    // The folder decides, as in the listings: a stored number that names another player
    // (or none) must not make this player show up, or be deleted, as that other one.
    const int32_t number = FolderNumber((*profile)->GetName());
    return number != -1 ? number : IntSetting(**profile, "nickname_index", -1);
}

String ChangePlayerManager::GetPlayerName() const {
    const RefPtr<UserProfile>* profile = CurrentProfile();
    return profile ? StringSetting(**profile, "nickname") : String();
}

SortedMap<int32_t, String> ChangePlayerManager::ReadProfiles(Array<String>* unreadable) const {
    SortedMap<int32_t, String> players;
    const Array<String> folders = ListUserFolders();
    for (int32_t i = 0; i < folders.Size(); i++) {
        // The folder's name gives the player's number: a folder named otherwise holds none.
        const int32_t number = FolderNumber(folders[i]);
        if (number == -1 || !UserProfile::IsValidName(folders[i])) continue;
        RefPtr<UserProfile> profile = NewProfile();
        profile->SetName(folders[i]);
        const PlayerFiles files = ReadPlayer(*profile);
        if (files == PlayerFiles::Unreadable && unreadable) unreadable->Append(folders[i]);
        if (files != PlayerFiles::Player || players.Contains(number)) continue;
        players.Add(number, StringSetting(*profile, "nickname"));
    }
    return players;
}

ChangePlayerManager::PlayerFiles ChangePlayerManager::ReadPlayer(UserProfile& profile) {
    if (!profile.Load(String())) {
        const String file = UserProfile::GetProfileFilePath(profile.GetName());
        IO::IoServer* ioServer = IO::IoServer::Instance();
        // A profile file that is there but does not load (damaged, or not a regular file)
        // still belongs to the player whose saved game lies beside it.
        const bool present = ioServer && !file.IsEmpty() &&
                             (ioServer->FileExists(IO::URI(file)) || ioServer->DirectoryExists(IO::URI(file)));
        return present ? PlayerFiles::Unreadable : PlayerFiles::None;
    }
    // Whatever number it stores: the folder is the player's.
    return profile.HasAttr("nickname_index") ? PlayerFiles::Player : PlayerFiles::None;
}

SortedMap<int32_t, String> ChangePlayerManager::ListPlayerNames() const { return ReadProfiles(); }

Array<String> ChangePlayerManager::ListPlayerNumbers() const {
    const int32_t prefixLength = static_cast<int32_t>(sizeof("player_") - 1);
    const Array<String> folders = ListUserFolders();
    // The listing follows the folders' creation times, which not every file system keeps
    // (the last change stands in): by number, the rows are the same everywhere.
    SortedMap<int32_t, String> players;
    Array<String> others;
    for (int32_t i = 0; i < folders.Size(); i++) {
        const int32_t number = FolderNumber(folders[i]);
        if (number != -1 && !players.Contains(number)) {
            players.Add(number, folders[i].ExtractToEnd(prefixLength));
        } else {
            others.Append(folders[i].Length() > prefixLength ? folders[i].ExtractToEnd(prefixLength) : String());
        }
    }
    Array<String> numbers;
    for (int32_t i = 0; i < players.Size(); i++) numbers.Append(players.ValueAtIndex(i));
    for (int32_t i = 0; i < others.Size(); i++) numbers.Append(others[i]);
    return numbers;
}

bool ChangePlayerManager::IsNicknameAllowed(const String& nickname) const {
    for (int32_t i = 0; i < allowedCharacters.Size(); i++) {
        if (nickname.ContainsCharFromSet(allowedCharacters.ValueAtIndex(i).AsCharPtr())) return true;
    }
    return false;
}

int32_t ChangePlayerManager::FindFreePlayerIndex() const {
    // The folder of a profile that does not load is taken as well: a new player there
    // would write over that player's profile and replace the saved game beside it. Only
    // the current profile's own folder, while it is no player, is the new player's to take.
    Array<String> unreadable;
    const SortedMap<int32_t, String> used = ReadProfiles(&unreadable);
    for (int32_t number = 1; number <= MaxPlayers; number++) {
        if (used.Contains(number)) continue;
        const String name = ProfileName(number);
        if (TakesOverCurrent(name)) return number;
        // No new player can be made where something else lies in the folder's place, or
        // where its world is no file (a new game there could neither keep nor replace it).
        if (unreadable.FindIndex(name) == -1 && !BlockedFolder(name)) return number;
    }
    return -1;
}

bool ChangePlayerManager::TakesOverCurrent(const String& profileName) {
    const RefPtr<UserProfile>* current = CurrentProfile();
    return current && (*current)->GetName() == profileName && !(*current)->HasAttr("nickname_index");
}

bool ChangePlayerManager::BlockedFolder(const String& profileName) {
    const String folder = OnDisk(UserProfile::GetProfileFolder(profileName));
    if (folder.IsEmpty()) return true;
    struct stat info;
    if (::lstat(folder.AsCharPtr(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) return true;
    return IO::FileAtPath::At(folder + BaseGameFeatureUnit::WorldFileName).IsInTheWay();
}

String ChangePlayerManager::CheckNewPlayerFolder(const String& profileName) {
    const String folderPath = UserProfile::GetProfileFolder(profileName);
    const String folder = OnDisk(folderPath);
    String problem;
    if (folder.IsEmpty()) {
        problem.Format("'%s' cannot name a player's folder", profileName.AsCharPtr());
        return problem;
    }
    struct stat info;
    if (::lstat(folder.AsCharPtr(), &info) != 0) {
        // Made now: an empty folder is no player, and the new game needs it.
        IO::IoServer* ioServer = IO::IoServer::Instance();
        if (!ioServer || !ioServer->CreateDirectory(IO::URI(folderPath)) || ::lstat(folder.AsCharPtr(), &info) != 0) {
            problem.Format("its folder '%s' cannot be made", folder.AsCharPtr());
            return problem;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        problem.Format("'%s' is in the place of its folder and is no folder", folder.AsCharPtr());
        return problem;
    }
    if (::faccessat(AT_FDCWD, folder.AsCharPtr(), W_OK | X_OK, AT_EACCESS) != 0) {
        problem.Format("its folder '%s' cannot be written", folder.AsCharPtr());
        return problem;
    }
    // A world left there is kept under another name before the new one is made: it must be
    // a file that can be read.
    const String world = folder + BaseGameFeatureUnit::WorldFileName;
    const IO::FileAtPath found = IO::FileAtPath::At(world);
    if (found.IsInTheWay()) {
        problem.Format("'%s' is %s, not a file", world.AsCharPtr(), found.Describe());
    } else if (found.IsRegular() && ::faccessat(AT_FDCWD, world.AsCharPtr(), R_OK, AT_EACCESS) != 0) {
        problem.Format("the saved game '%s' there cannot be read", world.AsCharPtr());
    }
    return problem;
}

bool ChangePlayerManager::CreatePlayer(int32_t number, const String& nickname) {
    const String name = ProfileName(number);
    const RefPtr<UserProfile>* current = CurrentProfile();
    const RefPtr<UserProfile> previous = current ? *current : RefPtr<UserProfile>();
    // Its own damaged file is set aside when the current profile is saved below.
    const bool takesOverCurrent = TakesOverCurrent(name);
    // Another player's profile under that name would be written over, and the new game
    // would replace that player's saved world; so would a profile that does not load. A
    // loadable profile without a number is no player and is taken over.
    RefPtr<UserProfile> existing = NewProfile();
    if (!takesOverCurrent && existing->SetName(name) && ReadPlayer(*existing) != PlayerFiles::None) {
        Warning("ChangePlayerManager::CreatePlayer(%d): the profile '%s' exists already; nothing is changed!\n", number,
                name.AsCharPtr());
        return false;
    }
    // What can be checked is checked before the current player and world are left.
    const String problem = takesOverCurrent ? String() : CheckNewPlayerFolder(name);
    if (!problem.IsEmpty()) {
        Confirm("The new player '%s' cannot be made: %s.\nNothing is changed; you play on as before.\n",
                nickname.AsCharPtr(), problem.AsCharPtr());
        return false;
    }

    const bool realPlayerWasCurrent = previous && previous->HasAttr("nickname");
    // The open world is the current profile's: a new player in another folder must not
    // play on in it (and save into it), whether or not a player was current.
    const bool restart = realPlayerWasCurrent || (previous && !takesOverCurrent);

    RefPtr<UserProfile> profile = NewProfile();
    if (!profile->SetName(name)) return false;
    IO::IoServer* ioServer = IO::IoServer::Instance();
    const String profileFile = UserProfile::GetProfileFilePath(name);
    const bool hadProfileFile = ioServer && ioServer->FileExists(IO::URI(profileFile));
    profile->SetInt("nickname_index", number);
    profile->SetString("nickname", nickname);
    profile->SetBool("default", true);

    if (!restart && LoaderServer::HasInstance()) LoaderServer::Instance()->SetCurrentProfile(profile);
    String refusal;
    if (restart && !RestartWorld(true, profile, previous, &refusal)) {
        // Back with the previous player in its own world; its "default" flag never changed.
        // The managers' saves of the attempt may have written the new profile: no player is
        // left behind in that folder.
        if (ioServer && !hadProfileFile) ioServer->DeleteFile(IO::URI(profileFile));
        // The previous player's world is open again unless it, too, could not be opened
        // (the game then ends).
        Confirm("The game of the new player '%s' could not be started: %s%s\n", nickname.AsCharPtr(),
                refusal.IsEmpty() ? "no new saved game could be made for it.\n" : refusal.AsCharPtr(),
                PlaysOn() ? "Nothing is changed; you play on as before."
                          : "No player's saved game is changed; the game ends.");
        return false;
    }
    if (GlobalAttrsManager::HasInstance()) GlobalAttrsManager::Instance()->SetString(Attr::Name, nickname);
    // Without a restart nothing has made the new player's folder yet.
    const String folder = UserProfile::GetProfileFolder(name);
    if (ioServer && !folder.IsEmpty()) ioServer->CreateDirectory(IO::URI(folder));
    // A profile taken over is saved first: its own file, when it did not load, is set aside
    // by that save rather than written over by the new player's.
    const bool takenOver = previous && previous->GetName() == name;
    // (The new player's save of the same file follows, and tells a refusal.)
    if (takenOver) ClearDefault(previous, false);
    String cost;
    cost.Format("you play as '%s' now, and the game tries again to save the new player when it closes%s",
                nickname.AsCharPtr(),
                previous && !takenOver ? "; the next start may begin with the player before" : "");
    const bool saved = profile->SaveOrTell(cost);
    if (!saved) {
        Warning("ChangePlayerManager::CreatePlayer(%d): the profile '%s' could not be saved!\n", number,
                name.AsCharPtr());
    }
    // Only now is the previous profile no longer the one the game starts with.
    if (saved && previous && !takenOver) ClearDefault(previous);
    ApplyVolumes();
    return true;
}

void ChangePlayerManager::ClearDefault(const RefPtr<UserProfile>& profile, bool tell) {
    // Cleared once the next player's flag is on disk: a start never finds no player marked,
    // and one cut short between the two saves finds two, of which it keeps the oldest.
    profile->SetBool("default", false);
    String cost;
    if (tell) {
        const String nickname = StringSetting(*profile, "nickname");
        cost.Format("the next start may begin with the player '%s' again",
                    (nickname.IsEmpty() ? profile->GetName() : nickname).AsCharPtr());
    }
    if (!profile->SaveOrTell(cost)) {
        Warning("ChangePlayerManager: the profile '%s' could not be saved; the next start may begin with it\n",
                profile->GetName().AsCharPtr());
    }
}

void ChangePlayerManager::SelectPlayer(int32_t number) {
    RefPtr<UserProfile> profile = NewProfile();
    const String name = ProfileName(number);
    const RefPtr<UserProfile>* current = CurrentProfile();
    if (current && (*current)->GetName() == name) return;

    if (!profile->SetName(name)) return;
    if (!profile->Load(String())) return;
    profile->SetBool("default", true);
    const RefPtr<UserProfile> previous = current ? *current : RefPtr<UserProfile>();
    // The chosen player plays once its own game has started; until then the previous
    // player's "default" flag on disk stays as it is.
    String refusal;
    if (!RestartWorld(false, profile, previous, &refusal)) {
        const String nickname = StringSetting(*profile, "nickname");
        // The saved game's own reason when it was refused (no file, unwritable, busy,
        // unreadable ...); else it had none, or was set aside, and no new one could be made.
        if (refusal.IsEmpty()) refusal = "no new saved game could be made for it.\n";
        Confirm("The game of the player '%s' could not be opened: %s%s\n", nickname.AsCharPtr(), refusal.AsCharPtr(),
                PlaysOn() ? "Nothing is changed; you play on as before."
                          : "No player's saved game is changed; the game ends.");
        return;
    }
    String cost;
    cost.Format("you play as '%s' now, and the game tries again to save the choice when it closes; the next start may "
                "begin with the player before",
                StringSetting(*profile, "nickname").AsCharPtr());
    if (!profile->SaveOrTell(cost)) {
        Warning("ChangePlayerManager::SelectPlayer(%d): the profile '%s' could not be saved!\n", number,
                name.AsCharPtr());
    } else if (previous) {
        ClearDefault(previous);
    }
    ApplyVolumes();
}

bool ChangePlayerManager::PlaysOn() {
    const bool worldOpen = Db::DbServer::HasInstance() && Db::DbServer::Instance()->HasGameDatabase();
    return worldOpen && !(Game::GameServer::HasInstance() && Game::GameServer::Instance()->IsQuitRequested());
}

bool ChangePlayerManager::RestartWorld(bool newGame, const RefPtr<UserProfile>& next,
                                       const RefPtr<UserProfile>& previous, String* refusal) {
    ShowLoadScreen("Load");
    // Saved while its own player is current: what the save writes to the profile goes to
    // that player's file, never to the next one's.
    if (BaseGameFeatureUnit::HasInstance()) BaseGameFeatureUnit::Instance()->CleanupWorld();
    // The old player's world is saved now. Closed, it cannot be saved again once the
    // managers have dropped their per-game data (opening the next world would save the
    // open one first, and write that emptied state into the old player's game).
    if (Db::DbServer::HasInstance() && Db::DbServer::Instance()->HasGameDatabase()) {
        Db::DbServer::Instance()->CloseGameDatabase();
    }
    if (Q2DGameFeatureUnit::HasInstance()) Q2DGameFeatureUnit::Instance()->ResetManagers();
    if (LoaderServer::HasInstance()) LoaderServer::Instance()->SetCurrentProfile(next);
    bool started = true;
    if (BaseGameFeatureUnit::HasInstance()) {
        BaseGameFeatureUnit* game = BaseGameFeatureUnit::Instance();
        // The chosen player's own saved game is the current profile's: the flags on disk
        // still name the previous player until it has opened.
        started = newGame ? game->NewGame(NewGameLevel) : game->LoadChosenProfileWorld();
        if (!started && refusal && !game->GetWorldRefusal().IsEmpty()) {
            refusal->Format("%s.\n%s, then choose the player again.\n", game->GetWorldRefusal().AsCharPtr(),
                            game->GetWorldRefusalAdvice().AsCharPtr());
        } else if (!started && refusal && !game->GetNewGameRefusal().IsEmpty()) {
            // No saved game (or one set aside), and no new one could be made, twice.
            refusal->Format("no new saved game could be made for it. %s.\n%s", game->GetNewGameRefusal().AsCharPtr(),
                            game->GetNewGameRefusalAdvice().IsEmpty()
                                ? ""
                                : (game->GetNewGameRefusalAdvice() + ", then try again.\n").AsCharPtr());
        }
        if (!started) {
            Warning("ChangePlayerManager: the game of the %s '%s' could not be started!\n",
                    newGame ? "new player" : "chosen player", next ? next->GetName().AsCharPtr() : "(no profile)");
            // The previous player goes on in its own saved world, at the menu.
            if (previous && LoaderServer::HasInstance()) LoaderServer::Instance()->SetCurrentProfile(previous);
            game->CleanupWorld();
            if (Q2DGameFeatureUnit::HasInstance()) Q2DGameFeatureUnit::Instance()->ResetManagers();
            if (previous) game->LoadProfileWorld();
            // Without a world no level can be shown or played: the game ends in order, once the
            // player has read why.
            const bool worldOpen = Db::DbServer::HasInstance() && Db::DbServer::Instance()->HasGameDatabase();
            if (!worldOpen && Game::GameServer::HasInstance()) Game::GameServer::Instance()->SetQuitRequested(true);
        }
    }
    ShowLoadScreen("Clean");
    return started;
}

bool ChangePlayerManager::DeletePlayerFiles(int32_t number, Deletion* left) {
    Deletion ignored;
    Deletion& outcome = left ? *left : ignored;
    outcome = Deletion::Gone;
    if (number == -1) return true;
    outcome = Deletion::NoFolder;
    // Only a player's own folder is ever emptied: numbers outside 1..6 name none.
    if (number < 1 || number > MaxPlayers) return false;
    RefPtr<UserProfile> profile = NewProfile();
    const String name = ProfileName(number);
    if (!profile->SetName(name)) return false;
    const String folder = UserProfile::GetProfileFolder(profile->GetName());
    IO::IoServer* ioServer = IO::IoServer::Instance();
    if (folder.IsEmpty() || !ioServer) return false;
    // A folder that is a link leads out of the user folder: nothing through it is deleted.
    // Inside a real folder the files are unlinked, so a link there goes, not what it names.
    struct stat info;
    const String folderPath = IO::URI(folder).GetHostAndLocalPath();
    if (::lstat(folderPath.AsCharPtr(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) outcome = Deletion::FolderIsLink;
    if (!S_ISDIR(info.st_mode)) return false;

    const bool worldDeleted = ioServer->DeleteFile(IO::URI(folder + BaseGameFeatureUnit::WorldFileName));
    const bool profileDeleted = ioServer->DeleteFile(IO::URI(folder + "/" + name + ".xml"));
    ioServer->DeleteFile(IO::URI(folder + "/md"));
    ioServer->DeleteFile(IO::URI(folder + "/statistic"));
    // The rest of the player's folder goes with it (the kept copies of its saved games, their
    // journals): a later player of that number starts in an empty folder.
    const int dir = ::open(folderPath.AsCharPtr(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir != -1) EmptyFolder(dir);
    ioServer->DeleteDirectory(IO::URI(folder));
    outcome = ::lstat(folderPath.AsCharPtr(), &info) == 0 ? Deletion::FilesLeft : Deletion::Gone;
    return worldDeleted && profileDeleted;
}

void ChangePlayerManager::ApplyVolumes() {
    float ambient = DefaultVolume;
    float effect = DefaultVolume;
    float music = DefaultVolume;
    if (const RefPtr<UserProfile>* profile = CurrentProfile()) {
        ambient = LevelSetting(**profile, "ambient_slide", ambient);
        effect = LevelSetting(**profile, "sound_slide", effect);
        music = LevelSetting(**profile, "music_slide", music);
    }
    const struct {
        int32_t category;
        float level;
    } volumes[] = {{EffectCategory, effect}, {AmbientCategory, ambient}, {MusicCategory, music}};
    for (const auto& volume : volumes) {
        RefPtr<Audio::SetVolumeByCategory> msg = Audio::SetVolumeByCategory::Create();
        msg->category = volume.category;
        msg->level = volume.level;
        msg->mute = volume.level <= MuteLevel;
        SendToAudio(msg);
    }
}

void ChangePlayerManager::SendToAudio(const RefPtr<Audio::SetVolumeByCategory>& msg) {
    if (!SoundManager::HasInstance()) return;
    const RefPtr<Audio::Win32AudioInterface>& audio = SoundManager::Instance()->GetAudioInterface();
    if (audio) audio->Send(msg.Get());
}
