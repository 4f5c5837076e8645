// ChangePlayerManager: the players who share this installation. Each player is a user
// profile "player_<n>" holding a nickname, the number n, the "default" flag of the profile
// the game starts with and three volume slider levels. The player-choice screen lists,
// creates, selects and deletes players through it; creating a second player or selecting
// another one restarts the world behind the loading screen, and the current player's
// volume levels go to the audio thread.
//
// Seam: the loading screen is the interface manager's ("InterfaceManager", built with the
// screens); while none is attached the restart runs without it.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"

namespace Audio {
class SetVolumeByCategory;
}
class UserProfile;

class ChangePlayerManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(ChangePlayerManager)
    VANTRIS_DECLARE_SINGLETON(ChangePlayerManager)

public:
    /// Profile names are this prefix followed by the player's number.
    static constexpr const char* ProfilePrefix = "player_";
    /// Numbers given to new players: 1 to MaxPlayers.
    static constexpr int32_t MaxPlayers = 6;
    /// The level a new player's game starts on.
    static constexpr const char* NewGameLevel = "menu_final";
    /// A slider level at or below this mutes its category.
    static constexpr float MuteLevel = 0.03f;
    /// Level of a slider the profile does not hold.
    static constexpr float DefaultVolume = 0.5f;

    ChangePlayerManager();
    ~ChangePlayerManager() override;

    /// Fills the allowed nickname characters, then applies the current player's volumes.
    void OnActivate() override;
    /// Empties the allowed nickname characters.
    void OnDeactivate() override;

    /// The number of the current player: its folder's number when the profile holds a
    /// "nickname_index" (whatever that says); -1 when it holds none.
    int32_t GetPlayerIndex() const;
    /// The current profile's "nickname"; empty when it has none.
    String GetPlayerName() const;
    /// Number to nickname of every profile that loads and has a "nickname_index"; the number
    /// is the folder's ("player_<n>"), so each player is listed once, in its own row.
    SortedMap<int32_t, String> ListPlayerNames() const;
    /// The user folder's folder names without their first seven characters ("player_12"
    /// gives "12"), the players' numbers in ascending order first, then the other names in
    /// listing order: the rows stay where they are whatever order the file system keeps.
    Array<String> ListPlayerNumbers() const;
    /// True when the nickname holds at least one character of an allowed set.
    bool IsNicknameAllowed(const String& nickname) const;
    /// The smallest number from 1 to 6 whose folder holds no player's profile, loadable or
    /// not (unless it is the current profile, which is then no player and taken over), and
    /// in whose place there is a folder or nothing, holding no world that is not a regular
    /// file; -1 when all are used.
    int32_t FindFreePlayerIndex() const;

    /// Makes a new profile "player_<n>" with the nickname the current one. Unless it takes
    /// over the current profile (no player yet), the world restarts with a new game on
    /// "menu_final". A number whose folder holds a player's profile, loadable or not, is
    /// refused (that player's files stay as they are). A folder that cannot take the new
    /// player is found before anything changes, and a new game that cannot start brings the
    /// previous player back in its own world; the player is told why in a message box.
    /// False when nothing changed.
    bool CreatePlayer(int32_t number, const String& nickname);
    /// Makes the profile "player_<n>" current and continues its own saved game (a new game
    /// when it has none); nothing when it is current already or its file does not load. Its
    /// "default" flag is set, and the previous player's cleared, only once that game has
    /// started: a game that cannot be opened brings the previous player back in its own world
    /// (or ends the game in order when that cannot be opened either), and a message box says
    /// why.
    void SelectPlayer(int32_t number);
    /// What a deletion left of a player.
    enum class Deletion {
        /// Nothing: its folder is gone (or -1 was given).
        Gone,
        /// There is no player's folder of that number to delete.
        NoFolder,
        /// Its folder is a link, which is never followed: nothing was deleted.
        FolderIsLink,
        /// Some of its files, or its folder, could not be deleted.
        FilesLeft,
    };
    /// Deletes the player's world and profile file (the result: both went), then its "md"
    /// and "statistic" files and the rest of its folder with the folder itself (results
    /// ignored; links in it go themselves, a folder that is a link is left). True for -1,
    /// doing nothing. `left`, when given, tells what is left of the player.
    bool DeletePlayerFiles(int32_t number, Deletion* left = nullptr);
    /// Sends the current profile's three slider levels to the audio thread.
    void ApplyVolumes();

    const SortedMap<String, String>& GetAllowedCharacters() const { return allowedCharacters; }

protected:
    /// Hands one volume message to the audio interface that the sound manager opened;
    /// nothing while there is none.
    virtual void SendToAudio(const RefPtr<Audio::SetVolumeByCategory>& msg);

private:
    /// "player_" followed by the number.
    static String ProfileName(int32_t number);
    /// The number n of a folder named "player_<n>" (n written plainly, above 0); -1 otherwise.
    static int32_t FolderNumber(const String& folderName);
    /// Something other than a folder lies in the profile folder's place, or the folder holds
    /// a world that is no regular file.
    static bool BlockedFolder(const String& profileName);
    /// Why a new player cannot be made in that profile's folder (made here when missing):
    /// no folder there, one that cannot be written, a world there that is no regular file
    /// or cannot be read; empty when nothing stands in the way.
    static String CheckNewPlayerFolder(const String& profileName);
    /// What a profile folder holds, as far as player numbers go.
    enum class PlayerFiles {
        /// No profile file, or a profile without a number: no player.
        None,
        /// A loadable profile with its number.
        Player,
        /// A profile file that does not load: a player's folder all the same, never given
        /// to a new player.
        Unreadable,
    };
    /// Whether a new player of that profile name takes over the current profile: it is
    /// the current one's, and that is no player yet (the profile the game starts with
    /// before any player exists, or one whose file did not load), saved game included.
    static bool TakesOverCurrent(const String& profileName);
    /// Loads the (named) profile and tells what its folder holds.
    static PlayerFiles ReadPlayer(UserProfile& profile);
    /// Number of every loadable profile of the user folder, with its nickname; the folders
    /// whose profile is Unreadable go to `unreadable` when given.
    SortedMap<int32_t, String> ReadProfiles(Array<String>* unreadable = nullptr) const;
    /// Loading screen, clean-up (the open world saved while its player is current), reset
    /// of the game managers, then `next` becomes current with a new game on "menu_final"
    /// (newGame) or its own saved game, then the screen goes. When that game cannot start,
    /// `previous` (when given) is made current again and its own world opened at the menu;
    /// false then. When no world is open after that, the game is asked to end: no level can
    /// be played without one. `refusal`, when given, receives why the next player's saved
    /// game was refused, and what the player can do (empty when it was not refused).
    bool RestartWorld(bool newGame, const RefPtr<UserProfile>& next, const RefPtr<UserProfile>& previous,
                      String* refusal = nullptr);
    /// A world is open and the game is not ending: the player plays on.
    static bool PlaysOn();
    /// Sets the profile's "default" to false and saves it; a refusal is told in a box (with
    /// `tell`) or on standard error only (when a save of the same file follows).
    static void ClearDefault(const RefPtr<UserProfile>& profile, bool tell = true);

    SortedMap<String, String> allowedCharacters;
};

VANTRIS_REGISTER_CLASS(ChangePlayerManager);
