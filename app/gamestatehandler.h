// BaseGameFeature::GameStateHandler: the game's working state ("GameState"). Entering it
// sets up the world the way its setup mode says and starts the game server (a player's world
// that can be neither opened nor made is told in a message box and ends the game in order); leaving it
// saves and unloads the world, resets the game managers and stops the server. It asks
// for "Exit" once the window has been asked to close. For debugging it can walk through a
// list of levels after start (the "-level" switch).
#pragma once

#include "app/statehandler.h"
#include "coreui/window.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace BaseGameFeature {

class GameStateHandler : public App::StateHandler {
    VANTRIS_DECLARE_CLASS(GameStateHandler)

    /// How the world is set up on entering the state.
    enum SetupMode {
        NewGame = 1,           // a new world, level "menu_final"
        ContinueGame = 2,      // the starting profile's world
        LoadLevel = 3,         // a new world, the level set with SetLevelName
        LoadProfileWorld = 4,  // the current profile's world (every start of the game)
    };

    GameStateHandler();
    ~GameStateHandler() override;

    void EnterState(const String& prevState) override;
    void LeaveState(const String& nextState) override;
    String OnFrame() override;

    void SetSetupMode(int32_t mode) { setupMode_ = mode; }
    int32_t GetSetupMode() const { return setupMode_; }
    /// The level of LoadLevel; emptied after every EnterState.
    void SetLevelName(const String& name) { levelName_ = name; }
    const String& GetLevelName() const { return levelName_; }
    /// Levels to switch to one after another once the state runs, separated by ","
    /// (debug switch "-level NAME[,NAME...]"). Each switch is requested from the base game
    /// feature unit when the previous one has finished.
    void SetStartLevels(const String& levels);
    /// Whether the game takes input now: the start levels reached, no level switch pending
    /// and no loading screen shown.
    bool IsTakingInput() const;
    const Array<String>& GetStartLevels() const { return startLevels_; }
    /// Interface layouts to show once the widget manager is open, separated by ","
    /// (debug switch "-layout NAME[,NAME...]", a stand-in until the screens show their
    /// own): every window of each is attached, and all but its first are hidden, as a
    /// screen does when it enters. A layout that a screen already shows is not shown a
    /// second time, and a shown one is taken down once a screen shows its own copy.
    void SetStartLayouts(const String& layouts);
    const Array<String>& GetStartLayouts() const { return startLayouts_; }
    /// The windows the start layouts put up that are still attached.
    const Array<RefPtr<CoreUI::Window>>& GetStartLayoutWindows() const { return startWindows_; }

private:
    /// Requests the next start level when no switch is pending.
    void RequestNextStartLevel();
    /// Shows the start layouts when the widget manager is open.
    void ShowStartLayouts();
    /// Detaches the start layouts' windows of every layout a screen now shows itself.
    void RetireStartLayouts();
    /// Whether a window read from `layout` that the start layouts did not put up is
    /// attached and shown.
    bool IsShownByScreen(const String& layout) const;

    int32_t setupMode_;
    String levelName_;
    Array<String> startLevels_;
    Array<String> startLayouts_;
    Array<RefPtr<CoreUI::Window>> startWindows_;
};

}  // namespace BaseGameFeature
