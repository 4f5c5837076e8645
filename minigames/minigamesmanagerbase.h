// MiniGamesManagerBase: owns every mini-game of the running world. Creates the games from
// "_Instance_MiniGame" at the first level load, starts and finishes them for the scripts,
// gives the single running game of the current level its frames and the input and game
// messages meant for it (with none or several running there, nobody gets them), announces
// started and finished games, and saves their state with the world. The class created
// from the blueprints is MiniGamesManager; scripts and properties reach it by that name.
#pragma once

#include <cstdint>

#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/keepduringpass.h"
#include "foundation/util/string.h"
#include "game/entityenableinterest.h"
#include "game/manager.h"
#include "minigames/minigame.h"
#include "script/conditions/condition.h"
#include "script/partners/minigamespartner.h"

namespace Db {
class Reader;
}

class MiniGamesManagerBase : public Game::Manager, public Script::MiniGamesPartner {
    VANTRIS_DECLARE_CLASS(MiniGamesManagerBase)
    VANTRIS_DECLARE_SINGLETON(MiniGamesManagerBase)
public:
    MiniGamesManagerBase();
    ~MiniGamesManagerBase() override;

    /// The first game of that name; null when there is none.
    RefPtr<MiniGame> FindGame(const String& gameName) const;
    /// The running games that accept the level, in list order.
    Array<RefPtr<MiniGame>> GetGamesOfLevel(const String& levelName) const;
    /// The single running game of the current level; null with none or several.
    RefPtr<MiniGame> GetCurrentGame() const;
    void StartGame(const String& gameName);
    void FinishGame(const String& gameName);
    bool CurrentGameHandlesDrops() const;
    bool CurrentGameHandlesDragStop() const;
    const Array<RefPtr<MiniGame>>& GetGames() const { return games; }

    /// Routes the message (see the source for the table).
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Accepts the messages the inventory manager posts and joins its dispatcher.
    void OnActivate() override;
    void OnDeactivate() override;
    /// The running games of the loaded level get their frames. The level's games are noted
    /// at each level load (a game's levels are fixed once it has read its row), so a frame
    /// with nothing to do costs a look at each of them, nothing more.
    void OnFrame() override;
    /// Creates the games at the first load, notes the level's games, hides the play screen
    /// elements of the other levels' games and shows the level's again, starts its pending ones.
    void OnLoad() override;
    /// The level is left: the games running on it and those with needsSave write their
    /// rows, then let go of what they built on the level (MiniGame::LeaveLevel).
    void OnSave() override;
    /// The same games write their rows and keep everything: the level stays and its game
    /// plays on.
    void OnSaveKeepingLevel() override;
    void OnResetGame() override;

    // The scripts' and properties' view (Script::MiniGamesPartner).
    void StartMiniGame(const String& gameName) override { StartGame(gameName); }
    void FinishMiniGame(const String& gameName) override { FinishGame(gameName); }
    void AddListener(Conditions::Condition* condition) override;
    void RemoveListener(Conditions::Condition* condition) override;
    int32_t GetGameState(const String& gameName) const override;
    int32_t CountGamesOfLevel(const String& levelName) const override;
    bool SendToFirstGameOfLevel(const String& levelName, const RefPtr<Messaging::Message>& msg) override;
    bool IsDropKeptByGame() const override { return CurrentGameHandlesDragStop(); }
    bool IsDropHandledByGame() const override { return CurrentGameHandlesDrops(); }

    /// The games that take entities' enable messages (see MiniGame::SetTakesEntityEnable);
    /// while none does, the items' properties do not hand such a message on.
    static void ChangeEntityEnableTakers(int32_t change) { Game::EntityEnableInterest::ChangeGames(change); }
    static int32_t GetEntityEnableTakers() { return Game::EntityEnableInterest::Games(); }

protected:
    /// Creates the games from the table (once per world).
    void LoadGames();
    /// The game object for a row, or null when the row makes no game (type "pieces", or a
    /// content error, which is reported).
    RefPtr<MiniGame> CreateGame(const RefPtr<Db::Reader>& reader, int32_t row);
    /// A finished game: conditions, the win effect, the interface, the skip button.
    void OnGameFinished(const RefPtr<Messaging::Message>& msg);
    void SendToListeners(const RefPtr<Messaging::Message>& msg);
    /// InfoClicked and HintClicked: the current game's text, then the game.
    void ShowInfo(const RefPtr<Messaging::Message>& msg);
    static String CurrentLevel();
    /// The games that the world's save writes write their rows; when the level is left,
    /// each lets go of what it holds there after its row is written.
    void SaveGames(bool leavingLevel);
    /// Notes the games of the level just loaded, the frame pass's list.
    void CollectLevelGames();
    /// Conditions that wait for a game completed earlier see it once per level load.
    void AnnounceCompletedGames();

    Array<RefPtr<Conditions::Condition>> listeners;
    bool isLoaded;
    bool postFinishedPending;
    Array<RefPtr<MiniGame>> games;
    /// The games of the loaded level, in list order (owned by `games`): the frame pass
    /// walks them without asking every game for its level each frame.
    Array<MiniGame*> levelGames;
    /// Games dropped by a reset during a frame pass live until the pass ends.
    KeepDuringPass<MiniGame> framePass;
    /// Whether the manager joined the inventory manager's dispatcher.
    bool attachedToInventory;
};

VANTRIS_REGISTER_CLASS(MiniGamesManagerBase);
