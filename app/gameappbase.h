// GameAppBase: the application object, spine of the process. Checks that no other copy of
// the game runs, opens the process-wide servers in a fixed order, attaches the feature units
// to the game server, runs the state machine and main loop, and shuts everything down in a
// fixed order. Owns the program's identity strings and command line. One instance per
// process (a local of RunGame), reached elsewhere through Instance().
#pragma once

#include <cstdint>

#include "app/statehandler.h"
#include "foundation/core/coreserver.h"
#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/cmdline.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/featureunit.h"
#include "game/gameserver.h"
#include "io/gamecontentserver.h"
#include "io/iointerface.h"
#include "io/ioserver.h"

class GameAppBase {
    VANTRIS_DECLARE_SINGLETON(GameAppBase)

public:
    /// Name of the single-instance lock; the same whatever "-appname" or the app id say.
    static constexpr const char* kInstanceLockName = "QuarvelWorld_Vostrel";
    /// Exit code of a run that could not start: no single-instance lock, no IO thread, or
    /// content the disk refused to read.
    static constexpr int32_t kExitCannotStart = 1;
    /// Name of the state that ends the main loop; it never has a handler.
    static constexpr const char* kExitState = "Exit";

    /// Becomes the application entry.
    GameAppBase();
    /// Closes the application when still open.
    virtual ~GameAppBase();
    GameAppBase(const GameAppBase&) = delete;
    GameAppBase& operator=(const GameAppBase&) = delete;

    /// Adds the application's state handlers; none in the base.
    virtual void CreateStateHandlers();
    /// Clears both state names, tells every handler still in the table, empties the table.
    virtual void RemoveStateHandlers();
    /// Creates the feature units that this build has and attaches each at once, in the
    /// fixed order: graphics, 2D graphics, base game, 2D input, script, UI, 2D game.
    virtual void CreateFeatureUnits();
    /// Removes the units (script, 2D input, 2D game, base game, 2D graphics, UI, graphics),
    /// then drops the handler table, the identity strings and the command line.
    virtual void RemoveFeatureUnits();

    /// False, after telling the user, when another copy of the game holds the lock (the
    /// return code stays 0) or the lock cannot be taken (the return code becomes 1).
    bool CheckSingleInstance();
    /// Opens the servers, attaches the feature units, creates the state handlers. False, all
    /// closed again and the return code 1, when the IO thread cannot start or the content
    /// cannot be read.
    bool Open();
    /// Shuts down in the reverse order of Open.
    void Close();
    /// The main loop; returns once the current state is "Exit".
    void Run();
    /// One pass of the main loop (what Run repeats); false once the current state is "Exit".
    bool RunFrame();
    /// Drops the remaining state and ends the process with the return code.
    [[noreturn]] void Exit();
    /// The application title follows "-appname" when given.
    void ParseAppNameArg();

    /// Adds the handler under its name, then calls its OnAttach.
    void AddStateHandler(const RefPtr<App::StateHandler>& handler);
    /// The handler stored under the name, or null.
    RefPtr<App::StateHandler> FindStateHandler(const String& name) const;
    /// Switches to the state at once; ignored once "Exit" has been requested.
    void RequestStateChange(const String& name);
    /// Leaves the current state for the requested one and enters it.
    void SwitchState();
    const String& GetCurrentState() const { return currentState_; }
    const String& GetNextState() const { return nextState_; }

    void SetCompanyName(const String& name) { companyName_ = name; }
    const String& GetCompanyName() const { return companyName_; }
    void SetAppTitle(const String& title) { appTitle_ = title; }
    const String& GetAppTitle() const { return appTitle_; }
    void SetAppId(const String& id) { appId_ = id; }
    const String& GetAppId() const { return appId_; }
    void SetAppVersion(const String& version) { appVersion_ = version; }
    const String& GetAppVersion() const { return appVersion_; }
    void SetCmdLineArgs(const CmdLine& args) { args_ = args; }
    const CmdLine& GetCmdLineArgs() const { return args_; }
    bool IsOpen() const { return isOpen_; }
    int32_t GetReturnCode() const { return returnCode_; }
    const RefPtr<Game::GameServer>& GetGameServer() const { return gameServer_; }

protected:
    /// A new, unattached feature unit of the registered class; null when this build has no
    /// such class.
    virtual RefPtr<FeatureUnit> CreateFeatureUnit(const String& className);

    String companyName_;
    String appTitle_;
    String appId_;
    String appVersion_;
    CmdLine args_;
    bool isOpen_;
    int32_t returnCode_;
    // The main loop's "-frames" limit (0: none), frames run so far and whether a quit
    // signal has been passed on.
    int32_t frameLimit_ = 0;
    int32_t frames_ = 0;
    bool quitSignalSeen_ = false;
    // "-frametimes N": the frames timed and printed after each level load (the loading
    // frame itself is printed too), the ones still to print of the last load, and the load
    // count last seen.
    int32_t frameTimes_ = 0;
    int32_t framesToTime_ = 0;
    int32_t levelLoadsSeen_ = 0;
    RefPtr<Core::CoreServer> coreServer_;
    RefPtr<IO::GameContentServer> contentServer_;
    RefPtr<IO::IoServer> ioServer_;
    RefPtr<IO::IoInterface> ioInterface_;
    String currentState_;
    String nextState_;
    SortedMap<String, RefPtr<App::StateHandler>> stateHandlers_;
    RefPtr<FeatureUnit> baseGameUnit_;
    RefPtr<FeatureUnit> graphicsUnit_;
    RefPtr<FeatureUnit> q2dGraphicsUnit_;
    RefPtr<FeatureUnit> scriptUnit_;
    RefPtr<FeatureUnit> q2dInputUnit_;
    RefPtr<FeatureUnit> q2dGameUnit_;
    RefPtr<FeatureUnit> uiUnit_;
    RefPtr<Game::GameServer> gameServer_;
};
