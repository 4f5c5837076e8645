/*
 * Drives the interface screens. Activation builds a map from interface type to screen, one type is
 * current at a time, and options, escape and survey are laid over it. Messages are either handled
 * here (switching, the escape window, the survey, key presses for registered conditions) or passed
 * to every screen. Opening options, escape or the survey pauses all time sources and disables the
 * current screen's input; closing options or escape restores both.
 */
#include "screens/interfacemanagerbase.h"

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "game/basegamefeatureunit.h"
#include "game/featureunit.h"
#include "game/gameserver.h"
#include "game/messages/q2dgamefeature/hidepausescreen.h"
#include "game/messages/q2dgamefeature/hideloadscreen.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "game/messages/q2dgamefeature/setescape.h"
#include "game/messages/q2dgamefeature/setescapewindow.h"
#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/setsurveywindow.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "game/messages/q2dinputfeature/keypressed.h"
#include "game/win32timemanager.h"
#include "managers/cursormanager.h"
#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "screens/views/baseloadingview.h"
#include "screens/views/basepauseview.h"
#include "script/actions/setenable.h"
#include "script/conditions/condition.h"

VANTRIS_IMPLEMENT_CLASS(InterfaceManagerBase, "INMB", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(InterfaceManagerBase)

namespace {

struct TypeName {
    int32_t type;
    const char* name;
};

// Searched linearly in both directions; a type missing from this table has no name, so
// InterfaceTypeName returns an empty string for it.
const TypeName TypeNames[] = {
    {InterfaceManagerBase::MainMenu, "MainMenu"},       {InterfaceManagerBase::PlayScreen, "PlayScreen"},
    {InterfaceManagerBase::Options, "Options"},         {InterfaceManagerBase::Credits, "Credits"},
    {InterfaceManagerBase::Loading, "Loading"},         {InterfaceManagerBase::Escape, "Escape"},
    {InterfaceManagerBase::ChoosePlayer, "ChoosePlayer"}, {InterfaceManagerBase::ChooseMode, "ChooseMode"},
    {InterfaceManagerBase::Dossie, "Dossie"},           {InterfaceManagerBase::MainButtons, "MainButtons"},
    {InterfaceManagerBase::Final, "Final"},             {InterfaceManagerBase::AfterGame, "AfterGame"},
};

// Does nothing without a time manager; otherwise it pauses or continues all time sources together,
// so the overlays freeze all game timing.
void PauseTime(bool pause) {
    if (!Win32TimeManager::HasInstance()) return;
    if (pause) {
        Win32TimeManager::Instance()->PauseAllTimeSources();
    } else {
        Win32TimeManager::Instance()->ContinueAllTimeSources();
    }
}

// True when any feature unit was started with a cheats command-line argument; false when there is
// no game server.
bool CommandLineHasCheats() {
    if (!Game::GameServer::HasInstance()) return false;
    for (const RefPtr<FeatureUnit>& unit : Game::GameServer::Instance()->GetFeatureUnits()) {
        if (unit->GetCmdLineArgs().HasArg("cheats")) return true;
    }
    return false;
}

}  // namespace

InterfaceManagerBase::InterfaceManagerBase()
    : optionsShown_(false), escapeShown_(false), cheats_(false), escapeAllowed_(true), currentType_(MainMenu),
      previousType_(MainMenu) {
    VANTRIS_CONSTRUCT_SINGLETON
}

InterfaceManagerBase::~InterfaceManagerBase() {
    if (singleton_ == this) {
        VANTRIS_DESTRUCT_SINGLETON
    }
}

// Requires an exact match; an unknown name reports an error instead of mapping to a type.
int32_t InterfaceManagerBase::InterfaceTypeFromName(const String& name) {
    for (const TypeName& entry : TypeNames) {
        if (name == entry.name) return entry.type;
    }
    Error("Unknown interface type!");
}

String InterfaceManagerBase::InterfaceTypeName(int32_t type) {
    for (const TypeName& entry : TypeNames) {
        if (entry.type == type) return String(entry.name);
    }
    return String();
}

// Returns an empty pointer when the class is not registered, or (with a warning) when it does not
// derive from ViewContainer; the static_cast below relies on that check.
RefPtr<ViewContainer> InterfaceManagerBase::CreateView(const char* className, const String& layoutFile) {
    Factory* factory = Factory::Instance();
    if (!factory->ClassExists(className)) return RefPtr<ViewContainer>();
    if (!factory->FindRtti(className)->IsDerivedFrom(ViewContainer::RTTI)) {
        Warning("InterfaceManager: the class '%s' is not a screen!\n", className);
        return RefPtr<ViewContainer>();
    }
    RefPtr<ViewContainer> view(static_cast<ViewContainer*>(factory->Create(className)));
    if (view.IsValid()) view->SetLayoutFile(layoutFile);
    return view;
}

// A view whose class is missing is skipped, so the map holds only the screens that could be
// created.
void InterfaceManagerBase::CreateViews() {
    RegisterView(Options, CreateView("BaseOptionsView", "options.xml"));
    RegisterView(ChoosePlayer, CreateView("ChoosePlayerView", "choose_player.xml"));
    RegisterView(Pause, CreateView("BasePauseView", "pause.xml"));
    RegisterView(Escape, CreateView("BaseEscapeView", "escape.xml"));
    RegisterView(Loading, CreateView("BaseLoadingView", "levelswitch.xml"));
}

// An invalid view is ignored, so a failed CreateView never clears an existing entry; a valid one
// replaces any view of the same type.
void InterfaceManagerBase::RegisterView(int32_t type, const RefPtr<ViewContainer>& view) {
    if (!view.IsValid()) return;
    const int32_t index = views_.FindIndex(type);
    if (index != -1) {
        views_.ValueAtIndex(index) = view;
    } else {
        views_.Add(type, view);
    }
    // The overlays this manager drives itself are remembered by their type.
    if (type == Options) optionsView_ = view;
    // A loading view of another class is still registered but leaves loadingView_ empty, so the
    // load-screen queries then answer as if nothing were shown.
    if (type == Loading) {
        loadingView_ = view->IsA(BaseLoadingView::RTTI) ? RefPtr<BaseLoadingView>(static_cast<BaseLoadingView*>(view.Get()))
                                                        : RefPtr<BaseLoadingView>();
    }
    if (type == Pause) {
        pauseView_ = view->IsA(BasePauseView::RTTI) ? RefPtr<BasePauseView>(static_cast<BasePauseView*>(view.Get()))
                                                    : RefPtr<BasePauseView>();
    }
}

RefPtr<ViewContainer> InterfaceManagerBase::GetView(int32_t type) const {
    const int32_t index = views_.FindIndex(type);
    return index == -1 ? RefPtr<ViewContainer>() : views_.ValueAtIndex(index);
}

// --- life cycle ---------------------------------------------------------------------------

void InterfaceManagerBase::OnActivate() {
    // The views are created on every activation; OnDeactivate clears the map, so a second
    // activation builds fresh screens.
    Game::Manager::OnActivate();
    cheats_ = CommandLineHasCheats();
    CreateViews();
    // Activation may run a screen's code that asks this manager about other screens, so
    // walk a copy.
    const SortedMap<int32_t, RefPtr<ViewContainer>> views = views_;
    for (int32_t i = 0; i < views.Size(); i++) views.ValueAtIndex(i)->OnActivate();
    RegisterMessage(Q2DGameFeature::MiniGameFinished::Id);
    RegisterMessage(Q2DGameFeature::MiniGameStarted::Id);
    RegisterMessage(Q2DGameFeature::StartAddingItemToInventoryMsg::Id);
    RegisterMessage(Q2DGameFeature::ShowLoadScreen::Id);
    RegisterMessage(Q2DGameFeature::HideLoadScreen::Id);
    RegisterMessage(Q2DGameFeature::SetEscapeWindow::Id);
    RegisterMessage(Q2DInputFeature::KeyPressed::Id);
    RegisterMessage(Q2DGameFeature::SetEscape::Id);
    RegisterMessage(Q2DGameFeature::SetSurveyWindow::Id);
}

void InterfaceManagerBase::OnDeactivate() {
    // After each view's OnDeactivate, the map, overlay pointers, key listeners and screen state
    // return to their constructed values; escapeAllowed_ and cheats_ keep theirs.
    Game::Manager::OnDeactivate();
    const SortedMap<int32_t, RefPtr<ViewContainer>> views = views_;
    for (int32_t i = 0; i < views.Size(); i++) views.ValueAtIndex(i)->OnDeactivate();
    views_.Clear();
    loadingView_ = nullptr;
    pauseView_ = nullptr;
    optionsView_ = nullptr;
    keyListeners_.Clear();
    optionsShown_ = false;
    escapeShown_ = false;
    currentType_ = MainMenu;
    previousType_ = MainMenu;
}

void InterfaceManagerBase::OnFrame() {
    // Nothing runs before activation has created the views or after deactivation has cleared them.
    if (views_.Size() == 0) return;
    // While the load screen is up, the current screen gets no frame; the loading view itself still
    // runs below.
    if (!IsLoadScreenShown()) {
        RefPtr<ViewContainer> current = GetView(currentType_);
        if (current.IsValid()) current->OnFrame();
    }
    if (loadingView_.IsValid()) loadingView_->OnFrame();
    if (optionsShown_ && optionsView_.IsValid()) optionsView_->OnFrame();
    CheckEscapeKey();
}

void InterfaceManagerBase::OnLoad() {
    if (views_.Size() == 0) return;
    // Chooses the screen from the level name: three named levels get their own screens, and every
    // other level, including an empty name, gets the play screen.
    const String level = CurrentLevel();
    int32_t type = PlayScreen;
    if (level == "menu_final") {
        type = MainMenu;
    } else if (level == "credits") {
        type = Credits;
    } else if (level == "final") {
        type = Final;
    }
    // The play screen loads before it is switched to; the other screens are switched to first and
    // load afterwards. For example, the level credits shows Credits and then calls its OnLoad.
    if (type == PlayScreen) {
        RefPtr<ViewContainer> play = GetView(PlayScreen);
        if (play.IsValid()) play->OnLoad();
        SwitchInterface(PlayScreen);
        return;
    }
    SwitchInterface(type);
    RefPtr<ViewContainer> view = GetView(type);
    if (view.IsValid()) view->OnLoad();
}

void InterfaceManagerBase::OnSave() {
    const SortedMap<int32_t, RefPtr<ViewContainer>> views = views_;
    for (int32_t i = 0; i < views.Size(); i++) views.ValueAtIndex(i)->OnSave();
}

void InterfaceManagerBase::OnResetGame() {
    const SortedMap<int32_t, RefPtr<ViewContainer>> views = views_;
    for (int32_t i = 0; i < views.Size(); i++) views.ValueAtIndex(i)->OnResetGame();
    // A reset game allows the escape window again even if a SetEscape message had forbidden it.
    escapeAllowed_ = true;
}

// --- messages -----------------------------------------------------------------------------

void InterfaceManagerBase::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (!msg.IsValid()) return;
    // Every entity enabled or disabled sends one: looked at first.
    if (msg->CheckId(Actions::SetEnable::Id)) {
        SendEnableToViews(msg);
    } else if (msg->CheckId(Q2DGameFeature::SetInterface::Id)) {
        auto* setInterface = static_cast<Q2DGameFeature::SetInterface*>(msg.Get());
        // An empty name keeps the current type; a non-empty name switches first, so visible then
        // shows or hides the new screen. The message also reaches every view afterwards.
        if (!setInterface->interfaceName.IsEmpty()) SwitchInterface(InterfaceTypeFromName(setInterface->interfaceName));
        if (setInterface->visible) {
            ShowCurrentInterface();
        } else {
            HideCurrentInterface();
        }
        SendToViews(msg);
    } else if (msg->CheckId(Q2DInputFeature::KeyPressed::Id)) {
        // Works on a copy because a condition may add or remove key listeners while it handles the
        // key.
        const Array<RefPtr<Conditions::Condition>> listeners = keyListeners_;
        for (const RefPtr<Conditions::Condition>& listener : listeners) listener->HandleMessage(msg);
    } else if (msg->CheckId(Q2DGameFeature::SetEscapeWindow::Id)) {
        const bool show = static_cast<Q2DGameFeature::SetEscapeWindow*>(msg.Get())->show;
        // Acts only on a change, so a repeated show or hide does not pause or continue time twice.
        if (show && !escapeShown_) {
            ShowEscape();
        } else if (!show && escapeShown_) {
            HideEscape();
        }
    } else if (msg->CheckId(Q2DGameFeature::SetEscape::Id)) {
        // Only gates later ShowEscape calls; an escape window already open stays open.
        escapeAllowed_ = static_cast<Q2DGameFeature::SetEscape*>(msg.Get())->enabled;
    } else if (msg->CheckId(Q2DGameFeature::SetSurveyWindow::Id)) {
        // The message's content is ignored; nothing happens unless a Survey view is registered.
        ShowSurvey();
    } else {
        // All other messages, including registered ones such as ShowLoadScreen and
        // MiniGameStarted, go to every view.
        SendToViews(msg);
    }
}

void InterfaceManagerBase::SendToViews(const RefPtr<Messaging::Message>& msg) {
    // Messages come every frame, and a handler may change the views or send again.
    viewWalk_.ForEach(views_, [&](const RefPtr<ViewContainer>& view) { view->HandleMessage(msg); });
}

// The interest count is checked first because it is cheapest; then the views are asked in turn,
// stopping at the first that wants the message, and each view is asked again during the walk.
void InterfaceManagerBase::SendEnableToViews(const RefPtr<Messaging::Message>& msg) {
    // Every entity enabled or disabled in the scene sends one, and few views react to it:
    // while no view has asked for it, it stops here.
    if (Game::EntityEnableInterest::Views() <= 0) return;
    bool wanted = false;
    for (int32_t i = 0; i < views_.Size() && !wanted; i++) wanted = views_.ValueAtIndex(i)->WantsEntityEnable();
    if (!wanted) return;
    viewWalk_.ForEach(views_, [&](const RefPtr<ViewContainer>& view) {
        if (view->WantsEntityEnable()) view->HandleMessage(msg);
    });
}

// --- switching and overlays ---------------------------------------------------------------

void InterfaceManagerBase::SwitchInterface(int32_t type) {
    // Switching to the current type only shows it again, with no hiding, no change to input and no
    // update of previousType_.
    if (type == currentType_) {
        ShowInterface(currentType_);
        return;
    }
    // An unregistered target is refused with a warning, leaving the current screen and
    // previousType_ unchanged.
    if (!GetView(type).IsValid()) {
        Warning("InterfaceManager: no screen for the interface type %d!\n", int(type));
        return;
    }
    // Options and ChoosePlayer open over the current screen: that screen stays shown but loses its
    // input, and becomes previousType_ below.
    if (type == Options || type == ChoosePlayer) {
        CurrentViewInput(false);
    } else {
        // For any other target, the screen beneath a possible overlay gets its input back and the
        // current screen is hidden.
        RefPtr<ViewContainer> previous = GetView(previousType_);
        if (previous.IsValid()) previous->EnableInput();
        HideInterface(currentType_);
        // An overlay lies over the screen it opened on: switching on from the overlay to
        // another screen takes that one away too, or it would stay shown under the new one.
        const bool overlay = currentType_ == Options || currentType_ == ChoosePlayer;
        if (overlay && previousType_ != type) HideInterface(previousType_);
    }
    ShowInterface(type);
    // Example: from PlayScreen, switching to Options disables play input and leaves previous
    // PlayScreen and current Options. Switching on to MainMenu then re-enables play input, hides
    // Options and, because MainMenu differs from PlayScreen, hides PlayScreen too; switching back
    // to PlayScreen instead would keep it shown.
    previousType_ = currentType_;
    currentType_ = type;
}

void InterfaceManagerBase::ShowInterface(int32_t type) {
    RefPtr<ViewContainer> view = GetView(type);
    if (view.IsValid()) view->Show();
}

void InterfaceManagerBase::HideInterface(int32_t type) {
    RefPtr<ViewContainer> view = GetView(type);
    if (view.IsValid()) view->Hide();
}

void InterfaceManagerBase::ShowCurrentInterface() { ShowInterface(currentType_); }

void InterfaceManagerBase::HideCurrentInterface() { HideInterface(currentType_); }

// Affects currentType_ only; when an overlay opened through SwitchInterface is current, this
// touches the overlay, not the screen beneath it.
void InterfaceManagerBase::CurrentViewInput(bool enable) {
    RefPtr<ViewContainer> current = GetView(currentType_);
    if (!current.IsValid()) return;
    if (enable) {
        current->EnableInput();
    } else {
        current->DisableInput();
    }
}

// These options lie outside SwitchInterface: currentType_ stays unchanged, optionsShown_ makes
// OnFrame run the view, and time pauses.
void InterfaceManagerBase::ShowOptions() {
    if (!GetView(Options).IsValid()) return;
    optionsShown_ = true;
    ShowInterface(Options);
    CurrentViewInput(false);
    PauseTime(true);
}

// Also runs when options were not shown, since CheckEscapeKey calls it on every Escape press; it
// then still re-enables the current screen's input and continues time.
void InterfaceManagerBase::HideOptions() {
    if (!GetView(Options).IsValid()) return;
    optionsShown_ = false;
    HideInterface(Options);
    CurrentViewInput(true);
    PauseTime(false);
}

void InterfaceManagerBase::ShowEscape() {
    // Refused while the load screen is up, without an escape view, or after SetEscape has disabled
    // it; no state changes then.
    if (IsLoadScreenShown() || !GetView(Escape).IsValid() || !escapeAllowed_) return;
    escapeShown_ = true;
    if (CursorManager::HasInstance()) CursorManager::Instance()->SetEscapeFlag(true);
    ShowInterface(Escape);
    CurrentViewInput(false);
    PauseTime(true);
}

void InterfaceManagerBase::HideEscape() {
    if (!GetView(Escape).IsValid()) return;
    escapeShown_ = false;
    if (CursorManager::HasInstance()) CursorManager::Instance()->SetEscapeFlag(false);
    HideInterface(Escape);
    CurrentViewInput(true);
    // Sends HidePauseScreen through this manager's own HandleMessage, which passes it to every
    // view.
    HandleMessage(RefPtr<Messaging::Message>(Q2DGameFeature::HidePauseScreen::Create()));
    PauseTime(false);
}

void InterfaceManagerBase::ShowSurvey() {
    // The survey never becomes currentType_, so SwitchInterface and OnFrame leave it alone.
    if (!GetView(Survey).IsValid()) return;
    ShowInterface(Survey);
    CurrentViewInput(false);
    PauseTime(true);
}

void InterfaceManagerBase::CheckEscapeKey() {
    // Escape is ignored while the loading view is shown or fading, and while it reports the load
    // screen.
    if (loadingView_.IsValid() && (loadingView_->IsShown() || loadingView_->IsFading())) return;
    if (IsLoadScreenShown()) return;
    if (!Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    if (!keyboard.IsValid() || !keyboard->KeyWentDown(Input::Key::Escape)) return;
    const String level = CurrentLevel();
    // Every Escape press closes options first; on the main-menu and credits levels that is all it
    // does, and on any other level it toggles the escape window.
    HideOptions();
    if (level == "menu_final" || level == "credits") return;
    if (!escapeShown_) {
        ShowEscape();
    } else {
        HideEscape();
    }
}

// --- queries ------------------------------------------------------------------------------

bool InterfaceManagerBase::IsLoadScreenShown() const {
    return loadingView_.IsValid() && loadingView_->IsLoadScreenShown();
}

bool InterfaceManagerBase::IsPauseScreenShown() const { return pauseView_.IsValid() && pauseView_->IsPaused(); }

bool InterfaceManagerBase::IsReadyForLevelSwitch() const {
    return !loadingView_.IsValid() || loadingView_->IsReadyForSwitch();
}

void InterfaceManagerBase::AddKeyListener(const RefPtr<Conditions::Condition>& listener) {
    // Invalid listeners are dropped; the same listener can be added more than once, and each
    // RemoveKeyListener call then removes one copy.
    if (listener.IsValid()) keyListeners_.Append(listener);
}

void InterfaceManagerBase::RemoveKeyListener(const RefPtr<Conditions::Condition>& listener) {
    const int32_t index = keyListeners_.FindIndex(listener);
    if (index != -1) keyListeners_.EraseIndex(index);
}

String InterfaceManagerBase::CurrentLevel() {
    // Empty without the base game feature unit, which makes OnLoad choose the play screen and lets
    // CheckEscapeKey toggle the escape window.
    if (!BaseGameFeatureUnit::HasInstance()) return String();
    return BaseGameFeatureUnit::Instance()->GetCurrentLevel();
}
