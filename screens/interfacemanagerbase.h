// InterfaceManagerBase: the game manager that owns every screen, one per interface type,
// keeps the current one, switches between them, opens and closes the overlays that lie
// over the current screen (options, escape, pause, loading), handles the Escape key and
// receives the game messages about the interface. Screens are created by registered class
// name, so a screen whose class is not linked in is simply absent.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/snapshotwalk.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/entityenableinterest.h"
#include "game/loadscreenhost.h"
#include "game/manager.h"
#include "screens/views/viewcontainer.h"
#include "script/partners/interfacepartner.h"

namespace Conditions {
class Condition;
}
class BaseLoadingView;
class BasePauseView;

class InterfaceManagerBase : public Game::Manager, public Script::InterfacePartner, public Game::LoadScreenHost {
    VANTRIS_DECLARE_CLASS(InterfaceManagerBase)
    VANTRIS_DECLARE_SINGLETON(InterfaceManagerBase)
public:
    /// Interface types.
    enum Type : int32_t {
        MainMenu = 0,
        PlayScreen = 1,
        Options = 2,
        Credits = 3,
        Loading = 4,
        Escape = 5,
        ChoosePlayer = 6,
        Pause = 7,
        ChooseMode = 9,
        Dossie = 15,
        Survey = 18,
        MainButtons = 19,
        Final = 20,
        AfterGame = 29,
    };

    InterfaceManagerBase();
    ~InterfaceManagerBase() override;

    /// The type of a name (case-sensitive); an unknown name is fatal ("Unknown interface type!").
    static int32_t InterfaceTypeFromName(const String& name);
    /// The name of a type; empty for a type without one.
    static String InterfaceTypeName(int32_t type);
    /// Creates a screen of the registered class (a ViewContainer) with its layout file; null
    /// when no such class is linked in.
    static RefPtr<ViewContainer> CreateView(const char* className, const String& layoutFile);

    // Game::Manager.
    /// Reads the "cheats" token, creates and activates the screens.
    void OnActivate() override;
    /// Deactivates and drops every screen and the key listeners.
    void OnDeactivate() override;
    /// The current screen (unless the loading screen is up), the loading screen, the options
    /// overlay when open, then the Escape key.
    void OnFrame() override;
    /// Picks the screen that suits the level just loaded.
    void OnLoad() override;
    void OnSave() override;
    void OnResetGame() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;

    /// The Escape key: closes the options, opens or closes the escape overlay.
    virtual void CheckEscapeKey();
    /// Creates and registers the screens every game has (options, choose player, pause,
    /// escape, loading).
    virtual void CreateViews();

    /// Registers the screen under the type (replacing any earlier one); null is ignored. The
    /// options, loading and pause screens are also kept as the overlays this manager drives.
    void RegisterView(int32_t type, const RefPtr<ViewContainer>& view);
    /// The screen of the type, or null.
    RefPtr<ViewContainer> GetView(int32_t type) const;
    const SortedMap<int32_t, RefPtr<ViewContainer>>& GetViews() const { return views_; }

    /// Hides the current screen and shows the one of the type; Options and ChoosePlayer open
    /// over the current one, which keeps showing with its input blocked. A type without a
    /// screen is answered with a warning and changes nothing.
    void SwitchInterface(int32_t type);
    void ShowInterface(int32_t type);
    void HideInterface(int32_t type);
    void ShowCurrentInterface();
    void HideCurrentInterface();
    void ShowOptions();
    void HideOptions();
    void ShowEscape();
    void HideEscape();
    void ShowSurvey();

    // Script::InterfacePartner.
    bool IsLoadScreenShown() const override;
    bool IsPauseScreenShown() const override;
    bool IsCheatsEnabled() const override { return cheats_; }
    // Game::LoadScreenHost.
    bool IsReadyForLevelSwitch() const override;

    bool IsEscapeShown() const { return escapeShown_; }
    bool IsOptionsShown() const { return optionsShown_; }
    bool IsEscapeAllowed() const { return escapeAllowed_; }
    bool IsScreenFlagSet() const { return false; }
    int32_t GetCurrentType() const { return currentType_; }
    int32_t GetPreviousType() const { return previousType_; }

    /// Conditions that receive the key messages (and no view does).
    void AddKeyListener(const RefPtr<Conditions::Condition>& listener);
    void RemoveKeyListener(const RefPtr<Conditions::Condition>& listener);

    /// The views that have asked for entities' enable messages (see
    /// ViewManager::SetWantsEntityEnable): while none has, such a message goes no further
    /// (the entities' input properties do not even hand it on).
    static void ChangeEntityEnableInterest(int32_t change) { Game::EntityEnableInterest::ChangeViews(change); }
    static int32_t GetEntityEnableInterest() { return Game::EntityEnableInterest::Views(); }

    const RefPtr<BaseLoadingView>& GetLoadingView() const { return loadingView_; }
    const RefPtr<BasePauseView>& GetPauseView() const { return pauseView_; }

protected:
    /// Hands the message to every screen in ascending type order.
    void SendToViews(const RefPtr<Messaging::Message>& msg);
    /// Hands an entity's enable message to the screens that want it.
    void SendEnableToViews(const RefPtr<Messaging::Message>& msg);
    /// The current level's name (empty without a game feature).
    static String CurrentLevel();

private:
    void CurrentViewInput(bool enable);

    bool optionsShown_;
    bool escapeShown_;
    bool cheats_;
    bool escapeAllowed_;
    RefPtr<BaseLoadingView> loadingView_;
    RefPtr<BasePauseView> pauseView_;
    RefPtr<ViewContainer> optionsView_;
    SortedMap<int32_t, RefPtr<ViewContainer>> views_;
    SnapshotWalk<RefPtr<ViewContainer>> viewWalk_;
    int32_t currentType_;
    int32_t previousType_;
    Array<RefPtr<Conditions::Condition>> keyListeners_;
};

VANTRIS_REGISTER_CLASS(InterfaceManagerBase);
