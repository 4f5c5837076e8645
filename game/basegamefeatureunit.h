// BaseGameFeatureUnit: the feature unit that owns the game world. Activation creates the
// database and loader servers, opens the content databases and attaches the core managers
// (time, factory, entity, global attributes, categories); afterwards it creates, opens,
// saves and tears down a player's world, loads levels into it and switches levels behind
// the loading screen at the end of a frame. The game state handler, menus, scripts and
// scene properties reach it through Instance().
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "foundation/util/string.h"
#include "game/featureunit.h"
#include "game/worldlifecycle.h"

namespace Db {
class Dataset;
}
namespace Game {
class Manager;
}
class CategoryManager;
class EntityManager;
class FactoryManager;
class GlobalAttrsManager;
class LoaderServer;
class UserProfile;
class Win32TimeManager;

class BaseGameFeatureUnit : public FeatureUnit, public BaseGameFeature::WorldLifecycle {
    VANTRIS_DECLARE_CLASS(BaseGameFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(BaseGameFeatureUnit)

public:
    /// The level that holds the main menu; every start of the game shows it.
    static constexpr const char* MenuLevel = "menu_final";
    static constexpr const char* CreditsLevel = "credits";
    /// Name of a world database inside a profile folder.
    static constexpr const char* WorldFileName = "/world.db4";
    /// End-of-frame passes the switch waits with the loading screen requested.
    static constexpr int32_t SwitchWaitFrames = 3;

    BaseGameFeatureUnit();
    ~BaseGameFeatureUnit() override;

    /// Creates the servers, opens the content databases, attaches the core managers. Content
    /// the disk refuses to read, twice, is told in a box and no manager is made (HasContent).
    void OnActivate() override;
    /// Whether the activation opened the game's content; false when the disk refused to
    /// read it (the player was told): the game cannot start.
    bool HasContent() const { return dbServer_ && dbServer_->HasStaticDatabase(); }
    /// Removes the managers, closes the databases and the loader server (saving the profile).
    void OnDeactivate() override;
    /// The managers' end-of-frame hooks, then the pending level switch.
    void OnEndFrame() override;
    /// Has the entity manager flatten its frame sweeps for the level's entities now, under
    /// the loading screen, rather than in the level's first frame.
    void OnAfterLoad() override;

    /// A fresh world for the current profile, then that level. False when the world cannot
    /// be made.
    bool NewGame(const String& levelName) override;
    /// Opens the starting profile's world (checked as LoadProfileWorld does; a new game for
    /// that profile when it has none) and shows the main menu level.
    bool ContinueGame() override;
    /// Saves the world without unloading it; the running level keeps what it holds and plays.
    /// A refused save leaves the file at its last save and is told once a world.
    virtual bool SaveGame();
    /// Opens the current profile's world and shows the main menu level. A damaged or other
    /// build's world is set aside and a new game starts; a saved game that cannot be opened
    /// (in use by another process, no file, unwritable, unreadable) is told in a box, and
    /// the game ends in order (false).
    bool LoadProfileWorld() override;
    /// LoadProfileWorld for a player chosen while another one plays: a saved game that
    /// cannot be opened is refused without a word (false; GetWorldRefusal says why), and
    /// the game goes on: the caller tells the player and brings the previous one back.
    bool LoadChosenProfileWorld();
    /// Why the saved game was refused by the last LoadProfileWorld, LoadChosenProfileWorld
    /// or ContinueGame, in the player's words ("its saved game '...' is a folder, not a
    /// file"), with what the player can do about it; empty when none was refused.
    const String& GetWorldRefusal() const { return refusal_.reason; }
    const String& GetWorldRefusalAdvice() const { return refusal_.advice; }
    /// Why the last new game could not be made, twice, as a sentence in the player's words
    /// ("The disk reported an error (...)"), with what the player can do about it ("Check
    /// the disk ...", empty when nothing can be said); empty when it was made. Cleared when
    /// a saved game is opened.
    const String& GetNewGameRefusal() const { return newGameRefusal_.reason; }
    const String& GetNewGameRefusalAdvice() const { return newGameRefusal_.advice; }
    /// A fresh world for the current profile, then that level.
    bool LoadLevel(const String& levelName) override;
    /// Loads the current level's entities and lets every manager load.
    virtual void SetupWorldFromCurrentLevel();
    /// Saves the open world and removes every entity. A refused save is told with what it
    /// loses: the world file keeps its last save (a new game never saved: as it began).
    void CleanupWorld() override;

    /// Sets the global CurrentLevel (saved with the world).
    void SetCurrentLevel(const String& levelName);
    /// The global CurrentLevel; empty when absent.
    String GetCurrentLevel() const;
    /// The global PreviousLevel; empty when absent.
    String GetPreviousLevel() const;
    /// Requests a switch to the level at a later end of frame; a second request before the
    /// switch replaces the target. The world is saved before the level is left: when that
    /// save is refused the switch is given up and the player stays in the level as it is
    /// (told in a box), so nothing is lost; the next switch or the close saves again.
    void SetLevelToSwitch(const String& levelName);
    const String& GetLevelToSwitch() const { return levelToSwitch_; }
    bool IsLoadScreenShown() const { return loadScreenShown_; }
    int32_t GetSwitchFrames() const { return switchFrames_; }
    /// Levels loaded since activation; a change tells the main loop that a frame loaded one.
    int32_t GetLevelLoadCount() const { return levelLoads_; }

    /// World database location of a profile: its folder followed by "/world.db4".
    static String WorldPathOf(const RefPtr<UserProfile>& profile);

private:
    /// What a refused save means for the player, for the box that tells it.
    enum class RefusedSave {
        TriedAgain,  // the game plays on and the next save tries again (told once a world)
        SwitchHeld,  // the level switch is given up: the player stays in the level as it is
        MenuHeld,    // the same for a switch to the main menu; the player may leave the game
                     // without saving instead (the way out when the disk stays full)
        Lost,        // the level or world is left: what was done since the last save is lost
        NothingLost,   // the world is left from the main menu, and the file holds all of it
        LastSaveKept,  // the world is left from the main menu; what the file lacks is not known
    };
    /// Writes the world as one transaction: `write` runs inside it, and it is committed
    /// only when everything was written; otherwise it is rolled back, the world file stays
    /// at its last save, and the player is told what that means. A save that can be
    /// repeated (`beforeRepeat` given: it puts back what the first attempt changed in
    /// memory) is tried once more at once, as a passing disk error deserves.
    bool SaveWorldWhole(const std::function<bool()>& write, RefusedSave meaning,
                        const std::function<void()>& beforeRepeat = nullptr);
    /// What the attempts of one save came to.
    struct SaveAttempts {
        bool saved = false;
        /// The last attempt's refusal, as the world noted it.
        Db::Database::FileFailure failure = Db::Database::FileFailure::NoFailure;
        String reason;
        /// The reason of an earlier attempt whose commit the disk did not confirm (empty
        /// when none): the file may hold that attempt whatever the last one met.
        String unconfirmed;
    };
    // SaveWorldWhole's steps, in turn.
    /// Runs `write` in a transaction of its own (or in the caller's), committed only when
    /// everything was written; once more at once when it was refused and `beforeRepeat` is
    /// given.
    SaveAttempts AttemptSave(const RefPtr<Db::Database>& world, const std::function<bool()>& write,
                             const std::function<void()>& beforeRepeat);
    /// Writes the rows of the levels left whose save was refused (in the caller's
    /// transaction); false when the file refused them.
    bool WriteLevelsLeft(const RefPtr<Db::Database>& world);
    /// Keeps the loaded level's rows, whose save was refused as the level is left, for the
    /// next save of the world.
    void KeepLevelLeftUnwritten();
    /// Tells the player why the save of `file` was refused, what the file holds now and, by
    /// `meaning`, what follows.
    void TellRefusedSave(const String& file, const SaveAttempts& attempts, RefusedSave meaning);
    /// SaveGame with the meaning of a refusal for the box.
    bool SaveKeepingLevel(RefusedSave meaning);
    /// CleanupWorld with the meaning of a refusal for the box; true when the save reached the
    /// file. A world the player chose to leave without saving is not saved.
    bool SaveAndUnload(RefusedSave meaning);
    /// A new world session: nothing told yet, nothing unread; `newGame` when the world was
    /// just made as a new game (no save has reached it).
    void BeginWorldSession(bool newGame);
    /// What the world file holds after a refused save, for the words that say so: "keeps its
    /// last save", or for a world no save has reached "holds the new game only as it began".
    const char* WhatTheFileKeeps() const;
    /// Tells the player, once a world, that the world could not be read (while the level
    /// loaded, when `levelName` is given) and ends the game in order; nothing is saved over
    /// the last save after that.
    void StopOnUnreadableWorld(const String& levelName);
    /// The database that refused a read since the world was opened: the world's (also one
    /// whose open it refused), else the content's; null when every read went through.
    RefPtr<Db::Database> RefusedReadSinceOpen() const;
    /// Opens the world file as the game database (closing the one open) and reads its
    /// global attributes. False when it did not open or refused a read meanwhile: the
    /// caller decides (the start reads it once more, then refuses it).
    bool OpenWorld(const String& worldPath);
    enum class SavedWorld {
        Opened,   // the profile's world is open, its global attributes read
        Missing,  // none (or it was set aside): a new game is to be made
        Refused,  // cannot be opened (refusal_ says why): nothing opened, the file left alone
    };
    /// Opens a profile's saved world, after the world check: a world that is damaged or of
    /// another build is set aside and told in a box (a new game follows); one in use, no
    /// file, unwritable or unreadable is left alone and refused, with the reason in
    /// refusal_: the caller decides what follows. Never a fatal error, never the game's end.
    SavedWorld OpenSavedWorld(const RefPtr<UserProfile>& profile);
    // OpenSavedWorld's steps, in turn. `player` is the profile's name, `asFound` the copy of
    // the world as found (empty when none was made).
    /// Notes why the saved game is refused (refusal_) and reports it; Refused.
    SavedWorld RefuseWorld(const String& player, const String& reason, const char* advice, const String& atStart);
    /// Copies the world as found before the check's open may play a journal beside it back
    /// into it (Db::DbServer::KeepWorldAsFound). False, refused, when a copy was needed and
    /// none could be made.
    bool CopyWorldAsFound(const String& worldPath, const String& player, Db::DbServer::KeptCopy& asFound);
    /// What the check found decides: a usable world is read for the game, a damaged one or
    /// one of another build is set aside (Missing), a missing one is Missing, the others are
    /// refused and left as they are.
    SavedWorld AnswerWorldCheck(const String& worldPath, const String& player, const Db::DbServer::WorldCheck& check,
                                const String& asFound);
    /// Refuses a world the check found unwritable: a full disk, a disk error, or files the
    /// player cannot write.
    SavedWorld RefuseUnwritableWorld(const String& worldPath, const String& player,
                                     const Db::DbServer::WorldCheck& check, const String& asFound);
    /// Opens the world through the table objects, read once more after a refused read; one
    /// that no load can use is set aside (Missing). Opened with its missing levels forgotten.
    SavedWorld ReadWorldForTheGame(const String& worldPath, const String& player, const String& asFound);
    /// Opens the world as the game reads it (the world held so far is unloaded first) and
    /// finds what no load could use (`unusable`, empty when nothing). False when it did not
    /// open or a read was refused meanwhile.
    bool OpenWorldForTheGame(const String& worldPath, String& unusable);
    /// Refuses the saved game because the game's content refused a read: not the saved
    /// game's fault, which is left as it is.
    SavedWorld RefuseUnreadableContent(const String& player, const String& worldPath,
                                       const RefPtr<Db::Database>& content);
    /// The start's way with a refused saved game: one box, then the game ends in order.
    void EndOnRefusedWorld();
    /// LoadProfileWorld's work; false when the world was refused or no new game was made.
    bool OpenProfileWorld();
    /// Keeps an unusable world file beside its place and tells the player in one box where
    /// and how to get it back; `asFound`, when not empty, is the copy of the world made
    /// before a journal beside it was played back, which the box names too. False when it
    /// could not be kept (left as it is; refusal_ says so and no new game may replace it).
    bool SetAsideWorld(const String& worldPath, const Db::DbServer::WorldCheck& check, const String& asFound);
    /// Saved current and previous levels that the world does not hold are cleared.
    void ForgetMissingLevels();
    /// A fresh world in the profile's folder, then that level. Made once more when the first
    /// attempt is refused; newGameRefusal_ says why the second was.
    bool NewGameFor(const RefPtr<UserProfile>& profile, const String& levelName);
    /// One attempt at the new world: the template copied, opened and stamped, its global
    /// attributes read. False (newGameRefusal_ says why) when the disk refused any of it.
    bool MakeNewWorld(const String& folder, const String& worldPath);
    /// The profile the loader server starts with (oldest folder whose profile has
    /// "default" set, else the fallback profile).
    RefPtr<UserProfile> StartingProfile() const;
    /// The attached manager of the interface manager class, or null while there is none.
    static Game::Manager* FindInterfaceManager();
    /// Sends the loading-screen message to the interface manager, when there is one.
    void SendShowLoadScreen(const char* mode, const String& levelName);
    /// Whether the loading view lets the switch go ahead.
    bool IsLoadingViewReady() const;

    String currentLevel_;
    RefPtr<FactoryManager> factoryManager_;
    RefPtr<EntityManager> entityManager_;
    RefPtr<GlobalAttrsManager> globalAttrsManager_;
    RefPtr<CategoryManager> categoryManager_;
    RefPtr<Win32TimeManager> timeManager_;
    RefPtr<LoaderServer> loaderServer_;
    RefPtr<Db::DbServer> dbServer_;
    String levelToSwitch_;
    bool loadScreenShown_;
    int32_t switchFrames_;
    int32_t levelLoads_ = 0;
    // A refused save that lets the game play on is told once a world: a box at every later
    // save would only repeat it.
    bool toldOfRefusedSave_ = false;
    // A read of the world failed since it was opened: what the managers hold is not the
    // game, so it is never saved over the last save.
    bool worldUnreadable_ = false;
    // The world was made as a new game and no save has reached its file since: the file holds
    // that new game as it began, and a refused save keeps no "last save".
    bool worldNeverSaved_ = false;
    // The rows of the levels left (their category datasets) whose unloading save was
    // refused: they hold the state a level is left in, and the next save writes them.
    // Dropped with the world session.
    Array<RefPtr<Db::Dataset>> levelsLeftUnwritten_;
    // The player chose to leave the game without saving (a held switch to the main menu):
    // the close does not try, and tell, again.
    bool leavingUnsaved_ = false;
    // The level load (levelLoads_) of the main menu entered by a switch whose saves both
    // reached the file, -1 for none: while it is still the last load, the player has done
    // nothing since that save.
    int32_t savedMenuLoad_ = -1;
    // The globals' change count (GlobalAttrsManager::GetChangeCount) at that save: a game
    // mode changed in the menu's options is something the close's save has to write.
    int64_t savedMenuGlobals_ = -1;
    // Why OpenSavedWorld refused the last saved game: the reason, what the player can do
    // about it, and the whole box the start shows.
    struct WorldRefusal {
        String reason;
        String advice;
        String atStart;
    };
    WorldRefusal refusal_;
    // Why NewGameFor made no new world (atStart unused).
    WorldRefusal newGameRefusal_;
};

VANTRIS_REGISTER_CLASS(BaseGameFeatureUnit);
